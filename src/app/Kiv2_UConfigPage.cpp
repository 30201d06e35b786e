// The page "Konfigurasi": serial port, volume rows, browser choice and delays.
#include "app/Kiv2_U.h"
#include "app/WebSettingsPanel.h"
#include "base/AppGuard.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "language/ProgramLanguage.h"

#include "announce/Delays.h"
#include "app/DigitsValidator.h"
#include "app/RadioGroup.h"
#include "app/TerminalMemo.h"
#include "app/UpDown.h"
#include "app/WidgetHelpers.h"
#include "audio/VolumeRows.h"
#include "widgets/ProgressWheel.h"
#include "zones/PortManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using kiv::menuItem;
using kiv::named;

// The wheel of volume row k: rows 0 and 2 are spelled with a small "w".
QString volumeWheelName(int row)
{
    // Tests and the rest of the program find these wheels by object name, so the mixed spelling
    // must stay as it is: row 0 gives "vol_pw0", row 2 gives "vol_pw2", and row 1 or 3 give
    // "vol_pW1" or "vol_pW3".
    return row == 0 || row == 2 ? QStringLiteral("vol_pw%1").arg(row)
                                : QStringLiteral("vol_pW%1").arg(row);
}

} // namespace

// Lays out the configuration page in two bands. The top band holds the port tabs, 395 pixels wide,
// and the speaker volume tabs, 318 pixels wide, side by side; a stretch takes the rest of the
// width. The bottom band is the utilities tab widget, fixed at 82 pixels high. The top layout gets
// stretch factor 1, so any extra height goes to the port and volume pages, never to the utilities
// band.
void TFKiv::buildConfigPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);

    Com1_pgc = named(new QTabWidget(page), QStringLiteral("Com1_pgc"));
    Com1_pgc->setFixedWidth(395);
    // The tab has no parent when it is made; addTab reparents it to Com1_pgc. It is built only
    // after it is in the tab widget.
    auto *portTab = named(new QWidget, QStringLiteral("Com1_ts"));
    Com1_pgc->addTab(portTab, tr("Port-1"));
    buildPortTab(portTab);
    top->addWidget(Com1_pgc);

    PageControl2 = named(new QTabWidget(page), QStringLiteral("PageControl2"));
    PageControl2->setFixedWidth(318);
    auto *volumePage = named(new QWidget, QStringLiteral("vol_ts"));
    PageControl2->addTab(volumePage, tr("Vol. Speaker"));
    buildVolumePage(volumePage);
    top->addWidget(PageControl2);
    top->addStretch(1);
    layout->addLayout(top, 1);

    uti_pgc = named(new QTabWidget(page), QStringLiteral("uti_pgc"));
    uti_pgc->setFixedHeight(82);
    buildMiscPages(uti_pgc);
    layout->addWidget(uti_pgc);
}

// A fixed-height strip with absolutely placed controls sits above a vertical splitter. The
// splitter holds the port's property list over the terminal. The right-click menu of the device
// box sends its item tags on through comMenuTriggered.
void TFKiv::buildPortTab(QWidget *tab)
{
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topPanel = named(new QWidget(tab), QStringLiteral("Com1_pnlTop"));
    topPanel->setFixedHeight(52);
    auto *label = named(new QLabel(tr("Serial port:"), topPanel), QStringLiteral("Com1_lblPort"));
    label->setGeometry(6, 8, 62, 16);
    Com1_nrDeviceBox = named(new QComboBox(topPanel), QStringLiteral("Com1_nrDeviceBox"));
    Com1_nrDeviceBox->setGeometry(70, 4, 230, 22);
    Com1_spB_Start = named(new QPushButton(tr("Off"), topPanel), QStringLiteral("Com1_spB_Start"));
    Com1_spB_Start->setGeometry(308, 3, 75, 24);
    // Checkable, so clicked carries the state after the click. The window only emits
    // linkToggleClicked; the window itself acts on no click here.
    Com1_spB_Start->setCheckable(true);
    Com1_spB_Start->setProperty("Tag", 1);
    connect(Com1_spB_Start, &QPushButton::clicked, this,
            [this](bool down) { emit linkToggleClicked(down); });
    Com_ckb = named(new QCheckBox(tr("Presented ports only"), topPanel), QStringLiteral("Com_ckb"));
    Com_ckb->setGeometry(70, 30, 200, 18);
    // Starts checked; a value read from the settings can change it later.
    Com_ckb->setChecked(true);
    layout->addWidget(topPanel);

    auto *splitter = named(new QSplitter(Qt::Vertical, tab), QStringLiteral("Com1_Splitter"));
    // Neither pane can be dragged down to nothing, so the property list and the terminal both stay
    // reachable.
    splitter->setChildrenCollapsible(false);
    // The data module gives it the property rows ("Property", "Value").
    Com1_lvProperties = named(new QTreeView(splitter), QStringLiteral("Com1_lvProperties"));
    Com1_lvProperties->header()->setStretchLastSection(true);
    Com1_lvProperties->setRootIsDecorated(false);
    Com1_lvProperties->setSelectionBehavior(QAbstractItemView::SelectRows);
    Com1_lvProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Com1_mm = named(new TerminalMemo(splitter), QStringLiteral("Com1_mm"));
    Com1_mm->setFont(kiv::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    Com1_mm->setLineWrapMode(QPlainTextEdit::NoWrap);
    Com1_mm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Com1_mm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(Com1_mm, &TerminalMemo::terminalKeyTyped, this, &TFKiv::terminalKeyTyped);
    splitter->addWidget(Com1_lvProperties);
    splitter->addWidget(Com1_mm);
    // Extra height goes to the terminal, and the property list keeps its size. The terminal starts
    // at 300 pixels against the list's 150.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 300});
    layout->addWidget(splitter, 1);

    // Each item carries its PortManager tag as its action data, and triggered passes that integer
    // out unchanged. Object names such as "erminalCopyMemo1" are kept as they stand because other
    // code looks controls up by name.
    com_pMnu = named(new QMenu(this), QStringLiteral("com_pMnu"));
    menuItem(com_pMnu, "Com_mnu_ReloadDevice", tr("Reload Device"),
             kiv::PortManager::MenuReloadDevice);
    menuItem(com_pMnu, "Com_mnu_Config", tr("Config"), kiv::PortManager::MenuConfig);
    com_pMnu->addSeparator();
    menuItem(com_pMnu, "Com_mnu_ClearMemo", tr("Terminal Clear Memo"),
             kiv::PortManager::MenuClearMemo);
    menuItem(com_pMnu, "erminalCopyMemo1", tr("Terminal Copy Memo"),
             kiv::PortManager::MenuCopyMemo);
    connect(com_pMnu, &QMenu::triggered, this,
            [this](QAction *item) { emit comMenuTriggered(item->data().toInt()); });
    // Right-clicking the device box pops the menu at the click point, mapped from the box's
    // coordinates to the screen.
    Com1_nrDeviceBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Com1_nrDeviceBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { com_pMnu->popup(Com1_nrDeviceBox->mapToGlobal(pos)); });
}

void TFKiv::buildVolumePage(QWidget *page)
{
    const QFont wheelFont = kiv::tahoma(13, true);
    // Builds one volume row into VolumeRows[row]. The up-down is associated with the read-only
    // box, so the box shows the up-down's position; the operator cannot type into it. The tag of
    // the up-down is the row, which lets vol_ud1Click tell rows apart through its sender. Position
    // changes reach volumeRowChanged with the row captured.
    auto makeRow = [&](int row, QWidget *parent, const QRect &wheelRect, const QPoint &boxAt,
                       const QString &text) {
        VolumeRowControls &controls = VolumeRows[size_t(row)];
        controls.wheel = named(new TProgressWheel(parent), volumeWheelName(row));
        controls.wheel->setGeometry(wheelRect);
        controls.wheel->setText(text);
        controls.wheel->setFont(wheelFont);
        controls.wheel->setInnerSize(60);
        controls.box = named(new QLineEdit(parent), QStringLiteral("vol_ed%1").arg(row));
        controls.box->setGeometry(boxAt.x(), boxAt.y(), 40, 22);
        controls.box->setReadOnly(true);
        controls.box->setValidator(new DigitsValidator(kiv::VolumeRows::Maximum, controls.box));
        controls.box->setAlignment(Qt::AlignRight);
        controls.upDown = named(new TUpDown(parent), QStringLiteral("vol_ud%1").arg(row));
        controls.upDown->setGeometry(boxAt.x() + 40, boxAt.y(), 17, 22);
        controls.upDown->setMin(kiv::VolumeRows::Minimum);
        controls.upDown->setMax(kiv::VolumeRows::Maximum);
        controls.upDown->setIncrement(kiv::VolumeRows::Step);
        controls.upDown->setTag(row);
        controls.upDown->setAssociate(controls.box);
        connect(controls.upDown, &TUpDown::Click, this,
                [this](TUpDown *sender, TUpDown::TUDBtnType) { vol_ud1Click(sender); });
        connect(controls.upDown, &TUpDown::positionChanged, this,
                [this, row](int value) { emit volumeRowChanged(row, value); });
    };

    // Two heading pairs, one over each column of zone rows: the first at x 8, the second at x 162
    // (8 + 154).
    for (int column = 0; column < 2; ++column) {
        const int x = 8 + column * 154;
        auto *count = named(new QLabel(tr("Jumlah "), page),
                            QStringLiteral("vol_lblJumlah%1").arg(column + 1));
        count->setGeometry(x, 4, 50, 16);
        auto *volume = named(new QLabel(tr("Volume"), page),
                             QStringLiteral("vol_lblVolume%1").arg(column + 1));
        volume->setGeometry(x + 56, 4, 50, 16);
    }
    for (int row = 1; row <= kiv::ZoneCount; ++row) {
        const int line = (row - 1) / 2;
        const int x = 8 + ((row - 1) % 2) * 154;
        const int y = 22 + line * 44;
        makeRow(row, page, QRect(x, y, 49, 40), QPoint(x + 56, y + 9), QString::number(row));
    }

    // The master row, row 0, lives in its own frame below the zone rows. Its wheel is larger, 89
    // by 71 pixels.
    auto *master = named(new QFrame(page), QStringLiteral("vol_pnlMaster"));
    master->setFrameShape(QFrame::StyledPanel);
    master->setGeometry(8, 202, 300, 104);
    auto *caption =
        named(new QLabel(tr("Master Volume Speaker"), master), QStringLiteral("vol_lblMaster"));
    caption->setGeometry(6, 4, 200, 16);
    makeRow(0, master, QRect(6, 24, 89, 71), QPoint(104, 48), QStringLiteral("M"));
    // Only the master wheel's click is connected on this page; the zone wheels built here get no
    // click handler.
    connect(VolumeRows[0].wheel, &TProgressWheel::clicked, this, [this] { vol_pw0Click(); });
    auto_ckb_Vol = named(new QCheckBox(tr("Auto Vol."), master), QStringLiteral("auto_ckb_Vol"));
    auto_ckb_Vol->setGeometry(180, 50, 100, 18);
    // clicked fires only for the operator's click, not for setChecked, so setting the box from
    // code does not run auto_ckb_VolClick.
    connect(auto_ckb_Vol, &QCheckBox::clicked, this, [this] { auto_ckb_VolClick(); });
}

void TFKiv::buildMiscPages(QTabWidget *pages)
{
    auto *misc = named(new QWidget, QStringLiteral("uti_tsMisc"));
    pages->addTab(misc, tr("Misc"));
    Brw_rg_Browser =
        named(new TRadioGroup({tr("Default"), tr("Edge Win10"), tr("IExplorer")}, 3, misc),
              QStringLiteral("Brw_rg_Browser"));
    Brw_rg_Browser->setGeometry(4, 4, 290, 44);
    // The first choice is selected until the settings say otherwise.
    Brw_rg_Browser->setItemIndex(0);

    // Holds pointers to the window's member pointers, so the loop below can store each new control
    // into its field.
    struct DelayBox
    {
        QLineEdit **edit;
        TUpDown **upDown;
        const char *editName;
        const char *upDownName;
        QString label;
        int max;
        int step;
        kiv::Delays::Tag tag; // the delay the box sets
    };
    // Each maximum comes from the settings key the box feeds, so the box never holds more than the
    // settings accept. The Com-TX box steps by 100, the other two boxes by 1.
    const DelayBox boxes[] = {
        {&dly_ed_mp3, &dly_ud_mp3, "dly_ed_mp3", "dly_ud_mp3", tr("Delay MP3 (detik) :"),
         kiv::ProgramSettingKeys::Mp3Delay.maximum, 1, kiv::Delays::Mp3Tag},
        {&dly_ed_brw, &dly_ud_brw, "dly_ed_brw", "dly_ud_brw", tr("Delay Browser (detik) :"),
         kiv::ProgramSettingKeys::BrowserDelay.maximum, 1, kiv::Delays::BrowserTag},
        {&dly_ed_CTX, &dly_ud_CTX, "dly_ed_CTX", "dly_ud_CTX", tr("Delay Com-TX (mDtk) :"),
         kiv::ProgramSettingKeys::ComTxDelay.maximum, 100, kiv::Delays::ComTxTag},
    };
    for (int place = 0; place < 3; ++place) {
        const DelayBox &box = boxes[place];
        // The boxes sit 235 pixels apart, at x 310, 545 and 780.
        const int x = 310 + place * 235;
        // The label's name is derived from the edit's name; for example "dly_ed_mp3" becomes
        // "dly_lbl_mp3".
        auto *label = named(new QLabel(box.label, misc),
                            QString::fromLatin1(box.editName)
                                .replace(QStringLiteral("_ed_"), QStringLiteral("_lbl_")));
        label->setGeometry(x, 16, 135, 18);
        auto *edit = named(new QLineEdit(misc), QString::fromLatin1(box.editName));
        edit->setGeometry(x + 137, 14, 45, 22);
        edit->setValidator(new DigitsValidator(box.max, edit));
        auto *upDown = named(new TUpDown(misc), QString::fromLatin1(box.upDownName));
        upDown->setGeometry(x + 182, 14, 17, 22);
        upDown->setMin(0);
        upDown->setMax(box.max);
        upDown->setIncrement(box.step);
        upDown->setThousands(false);
        // The tag is the Delays tag, so the shared handler dly_ud_mp3Changing can tell from the
        // up-down alone which delay changed.
        upDown->setTag(box.tag);
        upDown->setAssociate(edit);
        // All three boxes go to the same handler; the captured upDown stands in for the sender.
        connect(upDown, &TUpDown::positionChanged, this,
                [this, upDown] { dly_ud_mp3Changing(upDown); });
        *box.edit = edit;
        *box.upDown = upDown;
    }

    const struct
    {
        QCheckBox **box;
        const char *name;
        QString caption;
        QString tip;
    } unattended[] = {
        {&auto_ckb_OpenPort, "auto_ckb_OpenPort", tr("Buka port saat mulai"),
         tr("Buka port serial saat program dimulai")},
        {&auto_ckb_Start, "auto_ckb_Start", tr("Otomatis saat mulai"),
         tr("Nyalakan mode otomatis saat program dimulai (port harus terbuka)")},
        {&auto_ckb_Autostart, "auto_ckb_Autostart", tr("Mulai saat login"),
         tr("Jalankan program ini saat pengguna ini masuk (login)")},
    };
    // The three unattended-start boxes form a second line at y 38, under the delay boxes and in
    // the same columns.
    for (int i = 0; i < 3; ++i) {
        QCheckBox *box = named(new QCheckBox(unattended[i].caption, misc),
                               QString::fromLatin1(unattended[i].name));
        box->setToolTip(unattended[i].tip);
        box->setGeometry(310 + i * 235, 38, 200, 18);
        *unattended[i].box = box;
    }
    // These handlers are tied to clicked, so they run for the operator's clicks but not when code
    // sets the boxes with setChecked.
    connect(auto_ckb_OpenPort, &QCheckBox::clicked, this, [this] { auto_ckb_OpenPortClick(); });
    connect(auto_ckb_Start, &QCheckBox::clicked, this, [this] { auto_ckb_OpenPortClick(); });
    connect(auto_ckb_Autostart, &QCheckBox::clicked, this, [this] { auto_ckb_AutostartClick(); });

    // Made without a parent; addTab reparents it into the utilities tabs.
    web_Panel = named(new kiv::WebSettingsPanel, QStringLiteral("uti_tsWeb"));
    pages->addTab(web_Panel, tr("Halaman Status"));

    // The language applies at the next start: translators cannot change
    // while the worker and the status page translate on their threads.
    auto *language = named(new QWidget, QStringLiteral("uti_tsBahasa"));
    pages->addTab(language, tr("Bahasa"));
    auto *languageLabel = new QLabel(tr("Bahasa program :"), language);
    languageLabel->setGeometry(4, 8, 110, 18);
    misc_cbx_Language = named(new QComboBox(language), QStringLiteral("misc_cbx_Language"));
    misc_cbx_Language->setGeometry(115, 5, 160, 24);
    // Each item keeps its language code as item data, and showLanguageSetting finds its item by
    // that data.
    for (const kiv::LanguageChoice &choice : kiv::LanguageChoices())
        misc_cbx_Language->addItem(choice.displayName, choice.code);
    misc_lbl_Language = named(new QLabel(language), QStringLiteral("misc_lbl_Language"));
    misc_lbl_Language->setGeometry(290, 8, 600, 18);
    // activated fires only on the operator's choice, so setCurrentIndex in showLanguageSetting
    // never writes the setting back.
    connect(misc_cbx_Language, qOverload<int>(&QComboBox::activated), this,
            [this] { misc_cbx_LanguageChange(); });

    auto *playList = named(new QWidget, QStringLiteral("uti_tsPlayList"));
    pages->addTab(playList, tr("Play List"));
    auto *layout = new QVBoxLayout(playList);
    layout->setContentsMargins(0, 0, 0, 0);
    Sound_mm_List = named(new QPlainTextEdit(playList), QStringLiteral("Sound_mm_List"));
    Sound_mm_List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Sound_mm_List);
}

void TFKiv::showLanguageSetting()
{
    // If loading throws, the setting stays default-constructed, and the box shows that value.
    kiv::LanguageSetting setting;
    try {
        setting = kiv::LanguageSetting::load(kiv::IniFileEdit(kiv::SettingsPath()));
    } catch (const std::exception &) {
        // The settings that cannot be read are told by the start already.
    }
    // If no item carries the loaded code, findData gives -1 and the box shows no selection.
    misc_cbx_Language->setCurrentIndex(
        misc_cbx_Language->findData(kiv::LanguageCode(setting.language)));
    // Clears the "applies at next start" note that an earlier change may have left.
    misc_lbl_Language->clear();
    // A problem found while reading is added to m_settingsProblems, to be reported with the
    // others.
    if (!setting.problem.isEmpty())
        m_settingsProblems << setting.problem;
}

void TFKiv::misc_cbx_LanguageChange()
{
    // If the item's data does not parse as a language, nothing is written.
    const std::optional<kiv::ProgramLanguage> chosen =
        kiv::ParseLanguage(misc_cbx_Language->currentData().toString());
    if (!chosen)
        return;
    kiv::App_Guard([this, &chosen] {
        kiv::IniFileEdit file(kiv::SettingsPath());
        kiv::LanguageSetting setting;
        setting.language = *chosen;
        // Saves into the edit, and commit writes it to the file. The note below is set only after
        // both return, so a write that throws never shows it.
        setting.save(file);
        file.commit();
        misc_lbl_Language->setText(tr("Bahasa yang dipilih berlaku saat program dimulai lagi."));
    });
}
