#include "app/Kiv2_DM.h"

#include "app/Kiv2_U.h"
#include "app/ScheduleGridModel.h"
#include "schedule/ScheduleTable.h"

TDM::TDM(kiv::Clock &clock, TFKiv &window, QObject *parent)
    : QObject(parent), m_clock(clock), m_table(std::make_unique<kiv::ScheduleTable>(clock))
{
    setObjectName(QStringLiteral("DM"));
    m_table->setObjectName(QStringLiteral("kiv_mt_"));
    m_model = new kiv::ScheduleGridModel(*m_table, this);
    DataModuleCreate();
    window.attachDataModule(*this);
}

TDM::~TDM()
{
    // The model reads the table: it goes first.
    delete m_model;
    m_model = nullptr;
}

void TDM::DataModuleCreate()
{
    // Milestones are a fixed table of the schedule library; the audio endpoint
    // attaches here once the volume part is wired in.
}

void TDM::setComPort(int portNo, int baudRate)
{
    m_portNo = portNo;
    m_baudRate = baudRate;
}
