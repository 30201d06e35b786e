#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include <QComboBox>
#include <QPlainTextEdit>

#include "app/RadioGroup.h"

namespace kiv {
class Clock;
class ScheduleTable;
class ScheduleGridModel;
} // namespace kiv

class TFKiv;

// The data module DM: owns the timetable kiv_mt_ and its grid model kiv_ds, and
// is where the relay link, the message store, the audio endpoint and the
// information table attach. Until they are attached, the methods below that
// stand for them keep only the values the window hands over.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Created after the window; binds the window's grid to kiv_ds.
    TDM(kiv::Clock &clock, TFKiv &window, QObject *parent = nullptr);
    ~TDM() override;

    kiv::Clock &clock() const { return m_clock; }
    kiv::ScheduleTable &kiv_mt_() const { return *m_table; }
    kiv::ScheduleGridModel &kiv_ds() const { return *m_model; }

    // References to the window and its controls, set at the first activation.
    QPointer<TFKiv> MainForm;
    QPointer<QPlainTextEdit> msg2_mm;
    QPointer<TRadioGroup> Brw_rg_Browser;
    QPointer<QPlainTextEdit> Sound_mm_List;
    QPointer<QComboBox> Com1_nrDeviceBox;
    QPointer<QPlainTextEdit> terminal; // the relay link's terminal control

    // Process-wide paths set at the first activation.
    QString SoundDir;
    QString databaseName; // the database file of zConn

    // --- Hook points -------------------------------------------------------
    // Relay link nrComm1: port and rate handed over at the first activation and
    // read back at close.
    virtual void setComPort(int portNo, int baudRate);
    virtual int comPortNo() const { return m_portNo; }
    virtual int comBaudRate() const { return m_baudRate; }
    virtual void Com_Close() {}

    // Audio endpoint: the master level 0.0..1.0; 0 when there is no endpoint.
    virtual float Vol_GetLevel() { return 0.0f; }
    virtual void Vol_SetLevel(int /*vol*/) {}

    // Information page, and the message query opened at every activation.
    virtual void SysInfo_Refresh() {}
    virtual void openMessageQuery() {}

private:
    void DataModuleCreate();

    kiv::Clock &m_clock;
    std::unique_ptr<kiv::ScheduleTable> m_table;
    kiv::ScheduleGridModel *m_model = nullptr;
    int m_portNo = 1;
    int m_baudRate = 19200;
};
