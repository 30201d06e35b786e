/*
 * Rebuilds the system information list from a SystemFacts source into an InfoTable. It takes one
 * memory snapshot, then opens a rebuild on the table through a scope guard. It then appends five
 * group rows, each followed by its child rows, in a fixed order, with every child naming its
 * group's id as parent. Values are formatted here as grouped digits, kilobytes, percentages or
 * width x height. SysInfo_Add passes each row straight to the table, so it works only between the
 * guard's begin and end.
 */
#include "sysinfo/SysInfoRefresher.h"

#include "sysinfo/InfoTable.h"
#include "sysinfo/SystemFacts.h"
#include "sysinfo/ValueFormats.h"

#include <cmath>

namespace kiv {
namespace {

// Ends the rebuild however the row-adding leaves, so the list never stays
// writable and the model's reset is always closed.
class RebuildScope
{
public:
    explicit RebuildScope(InfoTable &table) : m_table(table) { m_table.beginRebuild(); }
    ~RebuildScope() { m_table.endRebuild(); }
    // Not copyable, so exactly one endRebuild runs for each beginRebuild.
    RebuildScope(const RebuildScope &) = delete;
    RebuildScope &operator=(const RebuildScope &) = delete;

private:
    InfoTable &m_table;
};

// A whole percentage as text: 37 gives "37%".
QString percent(int value)
{
    return QString::number(value) + QLatin1Char('%');
}

} // namespace

// Both are held by reference, so the facts source and the table must outlive the refresher.
SysInfoRefresher::SysInfoRefresher(SystemFacts &facts, InfoTable &table)
    : m_facts(facts), m_table(table)
{
}

// The last argument is the parent row's id, and group rows pass an empty one. Child rows of one
// group share a single id ("01", "11", ...), so ids repeat and only the parent ties a row to its
// group.
void SysInfoRefresher::SysInfo_Add(const QString &x_id, const QString &x_nm, const QString &x_val,
                                   const QString &x_induk)
{
    m_table.append(x_id, x_nm, x_val, x_induk);
}

void SysInfoRefresher::SysInfo_Refresh()
{
    // Read before the rebuild opens, so a throw from this query leaves the list as it was. All
    // memory rows below show this one snapshot.
    const MemoryStatus mem = m_facts.memoryStatus();
    const RebuildScope rebuild(m_table);

    const QString g0 = QStringLiteral("00");
    SysInfo_Add(g0, QStringLiteral("Application "), QString(), QString());
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Versi "),
                m_facts.versionString(QStringLiteral("FileVersion")), g0);
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Legal Copyright"),
                m_facts.versionString(QStringLiteral("LegalCopyright")), g0);
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Legal Trade Mark"),
                m_facts.versionString(QStringLiteral("LegalTrademarks")), g0);
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Original FileName"),
                m_facts.versionString(QStringLiteral("OriginalFileName")), g0);
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Product Name"),
                m_facts.versionString(QStringLiteral("ProductName")), g0);
    SysInfo_Add(QStringLiteral("01"), QStringLiteral("Product Version"),
                m_facts.versionString(QStringLiteral("ProductVersion")), g0);

    const QString g1 = QStringLiteral("10");
    SysInfo_Add(g1, QStringLiteral("Computer"), QString(), QString());
    SysInfo_Add(QStringLiteral("11"), QStringLiteral("Computer Name"), m_facts.Sys_ComputerName(),
                g1);
    // The MHz value is rounded to a whole number first: 2394.6 becomes 2395, grouped as "2,395"
    // where the separator is a comma. An unmeasured 0 gives an empty value.
    SysInfo_Add(QStringLiteral("11"), QStringLiteral("CPU Speed"),
                FormatGroupedDigits(std::llround(m_facts.Sys_CPUSpeed())), g1);
    SysInfo_Add(QStringLiteral("11"), QStringLiteral("User Name"), m_facts.Sys_UserName(), g1);
    const QSize screen = m_facts.screenSize();
    // A screen of 1920 by 1080 pixels reads "1920 x 1080".
    SysInfo_Add(QStringLiteral("11"), QStringLiteral("Display"),
                QString::number(screen.width()) + QStringLiteral(" x ") +
                    QString::number(screen.height()),
                g1);

    // This group row alone names a parent.
    const QString g2 = QStringLiteral("20");
    SysInfo_Add(g2, QStringLiteral("Operating System"), QString(), g1);
    const TscOperatingSystem os = m_facts.operatingSystem();
    SysInfo_Add(QStringLiteral("21"), QStringLiteral("OS Name "), m_facts.Sys_OSCaption(), g2);
    SysInfo_Add(QStringLiteral("21"), QStringLiteral("CSD Version "), os.CSDVersion, g2);
    SysInfo_Add(QStringLiteral("21"), QStringLiteral("Build Number"),
                QString::number(os.BuildNumber), g2);
    // Major 10 and minor 0 read "10.0".
    SysInfo_Add(
        QStringLiteral("21"), QStringLiteral("Version"),
        QString::number(os.MajorVersion) + QLatin1Char('.') + QString::number(os.MinorVersion), g2);
    SysInfo_Add(QStringLiteral("21"), QStringLiteral("Platform"), QString::number(os.PlatFormID),
                g2);

    const QString g3 = QStringLiteral("30");
    SysInfo_Add(g3, QStringLiteral("Sys. Memory"), QString(), QString());
    // Byte counts become kilobytes with the remainder dropped: 8,589,934,592 bytes read "8,388,608
    // Kb".
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Total Page File"),
                FormatKilobytes(mem.totalPageFile), g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Avail.Page File"),
                FormatKilobytes(mem.availPageFile), g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Total Physical"),
                FormatKilobytes(mem.totalPhys), g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Avail.Physical"),
                FormatKilobytes(mem.availPhys), g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Memory Used"), percent(mem.memoryLoad), g3);
    // Derived from the load, not queried: a load of 37 shows 63% free.
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Memory Free"), percent(100 - mem.memoryLoad),
                g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Total Virtual "),
                FormatKilobytes(mem.totalVirtual), g3);
    SysInfo_Add(QStringLiteral("31"), QStringLiteral("Avail.Virtual "),
                FormatKilobytes(mem.availVirtual), g3);

    const QString g4 = QStringLiteral("40");
    SysInfo_Add(g4, QStringLiteral("User Status"), QString(), QString());
    SysInfo_Add(QStringLiteral("41"), QStringLiteral("TempPath Name"), m_facts.tempPath(), g4);
    // Asked anew on each refresh, so the status follows the folder's state at that moment.
    SysInfo_Add(
        QStringLiteral("41"), QStringLiteral("TempPath Status"),
        m_facts.tempPathWritable() ? QStringLiteral("WriteAble") : QStringLiteral("ReaOnly"), g4);
}

} // namespace kiv
