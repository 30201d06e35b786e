<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="id_ID">
<context>
    <name>MessageNavDataSet</name>
    <message>
        <source>Tabel pesan tidak dapat dibuka</source>
        <translation>Cannot open the message table</translation>
    </message>
</context>
<context>
    <name>ProgramOptions</name>
    <message>
        <source>Jalankan tanpa jendela (layanan sistem): buka port relai, nyalakan mode otomatis, tulis catatan ke standard error; berhenti dengan SIGTERM.</source>
        <translation>Run without a window (a system service): open the relay port, switch automatic mode on, write notes to standard error; stop with SIGTERM.</translation>
    </message>
    <message>
        <source>--headless tidak dapat digabung dengan --demo, --report atau --import-timetables</source>
        <translation>--headless cannot be combined with --demo, --report or --import-timetables</translation>
    </message>
    <message>
        <source>Bahasa program: id (Bahasa Indonesia) atau en (English); menggantikan [Misc] Language untuk sekali jalan ini.</source>
        <translation>The program&apos;s language: id (Bahasa Indonesia) or en (English); overrides [Misc] Language for this run.</translation>
    </message>
    <message>
        <source>Mengumumkan tahap-tahap ujian lewat pengeras suara hingga delapan ruang.</source>
        <translation>Announces exam milestones over the loudspeakers of up to eight rooms.</translation>
    </message>
    <message>
        <source>Tampilkan bantuan ini lalu keluar.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>Tampilkan versi lalu keluar.</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>Simpan berkas pengaturan, Kiv.db3, Sound/ dan Journal/ di DIR (folder salinan dari instalasi Windows terbaca apa adanya).</source>
        <translation>Keep the settings file, Kiv.db3, Sound/ and Journal/ in DIR (a folder copied from a Windows installation loads as it is).</translation>
    </message>
    <message>
        <source>Letakkan data pesan dan suara demo di DIR lalu keluar; sesudah itu jalankan dengan --data DIR.</source>
        <translation>Lay the demo message store and sounds into DIR and exit; then start with --data DIR.</translation>
    </message>
    <message>
        <source>Tulis laporan harian TANGGAL (YYYY-MM-DD) sebagai berkas PDF FILE lalu keluar; tidak perlu layar.</source>
        <translation>Write the day report of DATE (YYYY-MM-DD) as the PDF file FILE and exit; needs no display.</translation>
    </message>
    <message>
        <source>Baca jadwal ujian dari FILE (CSV: Tanggal;Ruang;Nama;Mulai;Durasi;Status) ke kalender, tiap tanggal yang disebut diganti seluruhnya, lalu keluar; tidak ada yang ditulis bila satu baris pun salah.</source>
        <translation>Read the exam timetables of FILE (CSV: Tanggal;Ruang;Nama;Mulai;Durasi;Status) into the calendar, each date named replaced whole, and exit; nothing is written when any line is bad.</translation>
    </message>
    <message>
        <source>Berkas PDF yang ditulis --report.</source>
        <translation>The PDF file that --report writes.</translation>
    </message>
    <message>
        <source>
Lihat &apos;%1 --help&apos; untuk pilihan yang ada.
</source>
        <translation>
Try &apos;%1 --help&apos; for the options.
</translation>
    </message>
    <message>
        <source>argumen &apos;%1&apos; tidak dikenal</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--data dan --demo tidak dapat digabung</source>
        <translation>--data and --demo cannot be given together</translation>
    </message>
    <message>
        <source>--data perlu sebuah folder</source>
        <translation>--data needs a folder</translation>
    </message>
    <message>
        <source>--demo perlu sebuah folder</source>
        <translation>--demo needs a folder</translation>
    </message>
    <message>
        <source>--import-timetables tidak dapat digabung dengan --demo atau --report</source>
        <translation>--import-timetables cannot be given together with --demo or --report</translation>
    </message>
    <message>
        <source>--import-timetables perlu sebuah berkas CSV</source>
        <translation>--import-timetables needs a CSV file</translation>
    </message>
    <message>
        <source>--report dan --demo tidak dapat digabung</source>
        <translation>--report and --demo cannot be given together</translation>
    </message>
    <message>
        <source>--report perlu tanggal berbentuk YYYY-MM-DD, bukan &apos;%1&apos;</source>
        <translation>--report needs a date as YYYY-MM-DD, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--report perlu satu berkas PDF sesudah tanggal</source>
        <translation>--report needs one PDF file after the date</translation>
    </message>
    <message>
        <source>data demo tidak terpasang di %1</source>
        <translation>the demo data is not installed in %1</translation>
    </message>
    <message>
        <source>folder %1 tidak dapat dibuat</source>
        <translation>cannot make the folder %1</translation>
    </message>
    <message>
        <source>%1 tidak dapat ditulis</source>
        <translation>cannot write %1</translation>
    </message>
</context>
<context>
    <name>ScheduleGridColumns</name>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>Opsi</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ruang</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>Durasi (menit)</source>
        <translation>Duration (minutes)</translation>
    </message>
    <message>
        <source>Mulai</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Akhir</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Sisa</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Pra</source>
        <translation>Pre</translation>
    </message>
    <message>
        <source>Awl</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Akh</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>ServiceLog</name>
    <message>
        <source>pengendali relai</source>
        <translation>relay controller</translation>
    </message>
    <message>
        <source>pengumuman</source>
        <translation>announcement</translation>
    </message>
    <message>
        <source>jurnal</source>
        <translation>journal</translation>
    </message>
    <message>
        <source>Masalah %1 sudah teratasi.</source>
        <translation>The %1 problem is solved.</translation>
    </message>
</context>
<context>
    <name>TDM</name>
    <message>
        <source> / tidak ada pengumuman hari ini</source>
        <translation> / no announcements today</translation>
    </message>
    <message>
        <source>Halaman status tidak dapat dimulai di %1:%2: %3</source>
        <translation>The status page cannot start on %1:%2: %3</translation>
    </message>
    <message>
        <source>Halaman status di http://%1:%2/</source>
        <translation>Status page at http://%1:%2/</translation>
    </message>
</context>
<context>
    <name>TErrorPanel</name>
    <message>
        <source>(klik untuk menutup)</source>
        <translation>(click to close)</translation>
    </message>
</context>
<context>
    <name>TFKiv</name>
    <message>
        <source>Hentikan otomatis?</source>
        <translation>Stop automatic mode?</translation>
    </message>
    <message>
        <source>Ujian sedang berlangsung. Jika dihentikan, pengumuman berikutnya tidak akan diputar. Hentikan mode otomatis?</source>
        <translation>An exam is in progress. If you stop, the next announcements will not be played. Stop automatic mode?</translation>
    </message>
    <message>
        <source>Hentikan</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Tetap berjalan</source>
        <translation>Keep running</translation>
    </message>
    <message>
        <source>Jadwal yang berlaku hari ini</source>
        <translation>Today&apos;s timetable</translation>
    </message>
    <message>
        <source>Kalender</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>Folder pengaturan</source>
        <translation>Settings folder</translation>
    </message>
    <message>
        <source>Jurnal %1 belum tertulis; baris yang tertahan hilang saat program ditutup.</source>
        <translation>The journal %1 is not written yet; the lines held back are lost when the program closes.</translation>
    </message>
    <message>
        <source>Klik: semua jam mulai diisi jam di kotak sebelah kiri.
Panah atau klik kanan: jadwal uji coba (Now-2, Now, Now-00, Now-15, Now-04).</source>
        <translation>Click: every start time is set to the time in the box on the left.
Arrow or right click: trial timetable (Now-2, Now, Now-00, Now-15, Now-04).</translation>
    </message>
    <message>
        <source>Laporan</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Laporan hari ini: apa yang diumumkan, kapan, ke ruang mana</source>
        <translation>Today&apos;s report: what was announced, when, to which rooms</translation>
    </message>
    <message>
        <source>Halaman Status</source>
        <translation>Status Page</translation>
    </message>
    <message>
        <source>Bahasa</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Bahasa program :</source>
        <translation>Program language:</translation>
    </message>
    <message>
        <source>Bahasa yang dipilih berlaku saat program dimulai lagi.</source>
        <translation>The chosen language applies when the program starts again.</translation>
    </message>
    <message>
        <source>Monitor 1</source>
        <translation>Monitor 1</translation>
    </message>
    <message>
        <source>Konfigurasi</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>mulai saat login tidak dapat dinyalakan: %1</source>
        <translation>the start with log-in cannot be switched on: %1</translation>
    </message>
    <message>
        <source>mulai saat login tidak dapat dimatikan: %1</source>
        <translation>the start with log-in cannot be switched off: %1</translation>
    </message>
    <message>
        <source>perubahan di tabel pesan tidak tersimpan: %1</source>
        <translation>the message grid&apos;s edit was not saved: %1</translation>
    </message>
    <message>
        <source>Port-1</source>
        <translation>Port-1</translation>
    </message>
    <message>
        <source>Vol. Speaker</source>
        <translation>Vol. Speaker</translation>
    </message>
    <message>
        <source>Serial port:</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Presented ports only</source>
        <translation>Presented ports only</translation>
    </message>
    <message>
        <source>Reload Device</source>
        <translation>Reload Device</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Config</translation>
    </message>
    <message>
        <source>Terminal Clear Memo</source>
        <translation>Terminal Clear Memo</translation>
    </message>
    <message>
        <source>Terminal Copy Memo</source>
        <translation>Terminal Copy Memo</translation>
    </message>
    <message>
        <source>Jumlah </source>
        <translation>Zones </translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Master Volume Speaker</source>
        <translation>Master Volume Speaker</translation>
    </message>
    <message>
        <source>Auto Vol.</source>
        <translation>Auto Vol.</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Misc</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Edge Win10</source>
        <translation>Edge Win10</translation>
    </message>
    <message>
        <source>IExplorer</source>
        <translation>IExplorer</translation>
    </message>
    <message>
        <source>Delay MP3 (detik) :</source>
        <translation>MP3 delay (s):</translation>
    </message>
    <message>
        <source>Delay Browser (detik) :</source>
        <translation>Browser delay (s):</translation>
    </message>
    <message>
        <source>Delay Com-TX (mDtk) :</source>
        <translation>Com-TX delay (ms):</translation>
    </message>
    <message>
        <source>Buka port saat mulai</source>
        <translation>Open port at start</translation>
    </message>
    <message>
        <source>Buka port serial saat program dimulai</source>
        <translation>Open the serial port when the program starts</translation>
    </message>
    <message>
        <source>Otomatis saat mulai</source>
        <translation>Start Auto at start</translation>
    </message>
    <message>
        <source>Nyalakan mode otomatis saat program dimulai (port harus terbuka)</source>
        <translation>Start automatic mode when the program starts (needs the open port)</translation>
    </message>
    <message>
        <source>Mulai saat login</source>
        <translation>Start with log-in</translation>
    </message>
    <message>
        <source>Jalankan program ini saat pengguna ini masuk (login)</source>
        <translation>Start this program when this user logs in</translation>
    </message>
    <message>
        <source>Play List</source>
        <translation>Play List</translation>
    </message>
    <message>
        <source>Aplication &amp;&amp; Memory</source>
        <translation>Application &amp;&amp; Memory</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Pengumuman berikutnya hari ini</source>
        <translation>The next milestones of the day</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start Auto system</source>
        <translation>Start Auto system</translation>
    </message>
    <message>
        <source>Mulai</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Set All</source>
        <translation>Set All</translation>
    </message>
    <message>
        <source>Now-2</source>
        <translation>Now-2</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Now-00</source>
        <translation>Now-00</translation>
    </message>
    <message>
        <source>Now-15</source>
        <translation>Now-15</translation>
    </message>
    <message>
        <source>Now-04</source>
        <translation>Now-04</translation>
    </message>
    <message>
        <source>Pesan</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Hentikan suara (Esc)</source>
        <translation>Stop the sound (Esc)</translation>
    </message>
    <message>
        <source>Pesan Instan</source>
        <translation>Instant Message</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Umumkan</source>
        <translation>Announce</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>TimetableGrid</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Delete record?</translation>
    </message>
</context>
<context>
    <name>kiv-monitor</name>
    <message>
        <source>Data pesan, suara, pengaturan dan jadwal demo ada di %1.
Jalankan simulator relai: kiv-relay-sim --link %2 &amp;
Jalankan Kiv Monitor dengannya: kiv-monitor --data %1
Lalu di &quot;Konfigurasi&quot; nyalakan port, dan di &quot;Monitor 1&quot; pilih &quot;Set All&quot; ▸ &quot;Now-00&quot; lalu tekan &quot;Start&quot;.
</source>
        <translation>The demo message store, sounds, settings and timetable are in %1.
Start the relay simulator: kiv-relay-sim --link %2 &amp;
Start Kiv Monitor with them: kiv-monitor --data %1
Then on &quot;Konfigurasi&quot; switch the port on, and on &quot;Monitor 1&quot; choose &quot;Set All&quot; ▸ &quot;Now-00&quot; and press &quot;Start&quot;.
</translation>
    </message>
</context>
<context>
    <name>kiv::AnnouncementJournal</name>
    <message>
        <source>Jurnal %1 tidak dapat ditulis: %2. Pengumuman tetap berjalan; barisnya disimpan di memori dan ditulis begitu disk dapat ditulis lagi.</source>
        <translation>The journal %1 cannot be written: %2. Announcements go on; the lines are kept in memory and written as soon as the disk takes them again.</translation>
    </message>
    <message numerus="yes">
        <source>Jurnal di %1 dapat ditulis lagi; %n baris yang tertunda sudah ditulis.</source>
        <translation>
            <numerusform>The journal in %1 can be written again; %n line held back was written.</numerusform>
            <numerusform>The journal in %1 can be written again; %n lines held back were written.</numerusform>
        </translation>
    </message>
    <message>
        <source>di tempat foldernya ada sebuah berkas</source>
        <translation>a file stands where its folder should be</translation>
    </message>
    <message>
        <source>di tempat berkasnya ada sesuatu yang bukan berkas biasa</source>
        <translation>something that is not a regular file stands where the file should be</translation>
    </message>
    <message>
        <source>Jurnal pengumuman</source>
        <translation>The announcement journal</translation>
    </message>
</context>
<context>
    <name>kiv::AutomaticMode</name>
    <message>
        <source>mode otomatis berhenti: %1</source>
        <translation>automatic mode stopped: %1</translation>
    </message>
    <message>
        <source>pekerjanya berakhir</source>
        <translation>the worker ended</translation>
    </message>
    <message>
        <source>Pengendali tidak mengonfirmasi zona: diminta %1, dilaporkan %2</source>
        <translation>The controller did not confirm the zones: asked %1, reported %2</translation>
    </message>
    <message>
        <source>tidak ada</source>
        <translation>nothing</translation>
    </message>
</context>
<context>
    <name>kiv::AutostartEntry</name>
    <message>
        <source>foldernya tidak dapat dibuat</source>
        <translation>the folder cannot be made</translation>
    </message>
</context>
<context>
    <name>kiv::BoundedFile</name>
    <message>
        <source>sebuah folder</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>sebuah perangkat</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>sebuah pipa</source>
        <translation>a pipe</translation>
    </message>
    <message>
        <source>sebuah soket</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>bukan berkas biasa</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>%1 %2 tidak dibaca: %3.</source>
        <translation>%1 %2 is not read: %3.</translation>
    </message>
    <message>
        <source>di tempatnya ada %1, bukan berkas biasa</source>
        <translation>it is %1, not a regular file</translation>
    </message>
    <message>
        <source>besarnya %1 bita, lebih dari %2 bita yang mungkin untuk berkas ini</source>
        <translation>it is %1 bytes, more than the %2 bytes this file can be</translation>
    </message>
</context>
<context>
    <name>kiv::CalendarPage</name>
    <message>
        <source>Pra</source>
        <translation>Pre</translation>
    </message>
    <message>
        <source>Awl</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>1/2</source>
        <translation>1/2</translation>
    </message>
    <message>
        <source>15&quot;</source>
        <translation>15&quot;</translation>
    </message>
    <message>
        <source>04&quot;</source>
        <translation>04&quot;</translation>
    </message>
    <message>
        <source>Akh</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Tebal hijau: jadwal tanggal itu · merah: tanpa pengumuman (libur) · biru: jadwal hari (Senin … Minggu) · lainnya: jadwal umum</source>
        <translation>Bold green: a timetable for that date · red: no announcements (holiday) · blue: a weekday timetable (Monday … Sunday) · others: the general timetable</translation>
    </message>
    <message>
        <source>Simpan</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Kosongkan (libur)</source>
        <translation>Clear (holiday)</translation>
    </message>
    <message>
        <source>Hapus jadwal tanggal</source>
        <translation>Delete the date&apos;s timetable</translation>
    </message>
    <message>
        <source>Salin</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Impor CSV…</source>
        <translation>Import CSV…</translation>
    </message>
    <message>
        <source>Salin ke tanggal</source>
        <translation>Copy to dates</translation>
    </message>
    <message>
        <source>s/d</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Impor jadwal</source>
        <translation>Import timetable</translation>
    </message>
    <message>
        <source>Berkas CSV (*.csv);;Semua (*)</source>
        <translation>CSV files (*.csv);;All (*)</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ruang</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>Durasi (menit)</source>
        <translation>Duration (minutes)</translation>
    </message>
    <message>
        <source>Mulai</source>
        <translation>Start</translation>
    </message>
    <message>
        <source> · tanpa pengumuman</source>
        <translation> · no announcements</translation>
    </message>
    <message>
        <source>Ruang %1: durasi &quot;%2&quot; harus 1 sampai %3 menit</source>
        <translation>Room %1: duration &quot;%2&quot; must be 1 to %3 minutes</translation>
    </message>
    <message>
        <source>Ruang %1: jam mulai &quot;%2&quot; tidak dikenal</source>
        <translation>Room %1: start time &quot;%2&quot; is not a time</translation>
    </message>
    <message>
        <source>%1 disimpan</source>
        <translation>%1 saved</translation>
    </message>
    <message>
        <source>%1: tanpa pengumuman</source>
        <translation>%1: no announcements</translation>
    </message>
    <message>
        <source>%1 tidak dapat dihapus</source>
        <translation>%1 cannot be deleted</translation>
    </message>
    <message>
        <source>%1 disalin ke %2</source>
        <translation>%1 copied to %2</translation>
    </message>
    <message>
        <source>%1 diimpor:</source>
        <translation>%1 imported:</translation>
    </message>
    <message>
        <source>%1: tidak ada yang ditulis</source>
        <translation>%1: nothing written</translation>
    </message>
    <message>
        <source>id_ID</source>
        <comment>the locale of the month view</comment>
        <translation>en_GB</translation>
    </message>
</context>
<context>
    <name>kiv::DayReport</name>
    <message>
        <source>catatan</source>
        <translation>note</translation>
    </message>
    <message>
        <source>tidak ada laporan</source>
        <translation>no report</translation>
    </message>
    <message>
        <source>terlambat %1 dtk</source>
        <translation>late %1 s</translation>
    </message>
    <message>
        <source>mulai diumumkan, tanpa hasil: program berhenti (atau masih mengumumkan)</source>
        <translation>announcement begun, no result: the program stopped (or is still announcing)</translation>
    </message>
    <message>
        <source>[baris terpotong: listrik padam?]</source>
        <translation>[line cut short: power cut?]</translation>
    </message>
    <message>
        <source>id_ID</source>
        <comment>the locale of the report&apos;s dates</comment>
        <translation>en_GB</translation>
    </message>
    <message>
        <source>Tidak ada jurnal untuk %1: %2 tidak ada</source>
        <translation>No journal for %1: %2 does not exist</translation>
    </message>
    <message>
        <source>Jurnal %1 tidak dapat dibaca: %2</source>
        <translation>The journal %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>tepat waktu</source>
        <translation>on time</translation>
    </message>
    <message>
        <source>terlambat</source>
        <translation>late</translation>
    </message>
    <message>
        <source>gagal</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>tidak terkonfirmasi</source>
        <translation>unconfirmed</translation>
    </message>
    <message>
        <source>dilewati</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>tanpa hasil</source>
        <translation>no result</translation>
    </message>
    <message>
        <source>tidak diumumkan</source>
        <translation>not announced</translation>
    </message>
    <message>
        <source>belum waktunya</source>
        <translation>not yet due</translation>
    </message>
</context>
<context>
    <name>kiv::DayReportDialog</name>
    <message>
        <source>Laporan Harian %1</source>
        <translation>Daily Report %1</translation>
    </message>
    <message>
        <source>Simpan PDF</source>
        <translation>Save PDF</translation>
    </message>
    <message>
        <source>Cetak</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Tutup</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Laporan tidak dapat dibuat: %1</source>
        <translation>The report cannot be made: %1</translation>
    </message>
    <message>
        <source>Tersimpan: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>PDF tidak tersimpan: %1</source>
        <translation>PDF not saved: %1</translation>
    </message>
    <message>
        <source>Simpan laporan sebagai PDF</source>
        <translation>Save the report as PDF</translation>
    </message>
    <message>
        <source>Dokumen PDF (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>PDF tidak tersimpan.
%1</source>
        <translation>PDF not saved.
%1</translation>
    </message>
    <message>
        <source>Laporan dikirim ke pencetak %1.</source>
        <translation>Report sent to the printer %1.</translation>
    </message>
    <message>
        <source>Laporan tidak dapat dicetak.</source>
        <translation>The report cannot be printed.</translation>
    </message>
</context>
<context>
    <name>kiv::DayReportPainter</name>
    <message>
        <source>Waktu</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Jadwal</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>Tanda</source>
        <translation>Milestone</translation>
    </message>
    <message>
        <source>Ruang</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Zona diminta → dilaporkan</source>
        <translation>Zones asked → reported</translation>
    </message>
    <message>
        <source>Berkas suara</source>
        <translation>Sound files</translation>
    </message>
    <message>
        <source>Hasil</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Jurnal: %1</source>
        <translation>Journal: %1</translation>
    </message>
    <message>
        <source>(tidak ada)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Jadwal: %1 (jadwal yang tersimpan di berkas pengaturan)</source>
        <translation>Timetable: %1 (the timetable kept in the settings file)</translation>
    </message>
    <message>
        <source>Dibuat %1 pukul %2 oleh Kiv Monitor %3</source>
        <translation>Made %1 at %2 by Kiv Monitor %3</translation>
    </message>
    <message>
        <source>Ruang: %1</source>
        <translation>Rooms: %1</translation>
    </message>
    <message>
        <source>tidak ada</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Laporan Harian Pengumuman Ujian</source>
        <translation>Daily Report of Exam Announcements</translation>
    </message>
    <message>
        <source>Garis waktu</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>Ringkasan (tiap ruang dan tanda waktu): %1.</source>
        <translation>Summary (each room and milestone): %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n baris jurnal dari versi program lain tidak dibaca.</source>
        <translation>
            <numerusform>%n journal line from another version of the program was not read.</numerusform>
            <numerusform>%n journal lines from another version of the program were not read.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tidak ada jurnal untuk tanggal ini: tidak ada yang diumumkan secara otomatis.</source>
        <translation>No journal for this date: nothing was announced automatically.</translation>
    </message>
    <message>
        <source>Jurnal tanggal ini tidak berisi baris.</source>
        <translation>This date&apos;s journal holds no lines.</translation>
    </message>
    <message>
        <source>Jurnal</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>+%1 dtk</source>
        <translation>+%1 s</translation>
    </message>
    <message>
        <source>Jadwal tidak berisi ruang dan jurnal tidak menyebut ruang.</source>
        <translation>The timetable holds no rooms and the journal names none.</translation>
    </message>
    <message>
        <source>tidak ada di jadwal</source>
        <translation>not in the timetable</translation>
    </message>
    <message>
        <source>tidak aktif</source>
        <translation>not active</translation>
    </message>
    <message>
        <source>tanpa waktu mulai atau durasi</source>
        <translation>no start time or duration</translation>
    </message>
    <message>
        <source>sekarang %1</source>
        <translation>now %1</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Panitia ujian</source>
        <translation>Exam committee</translation>
    </message>
    <message>
        <source>Nama dan tanda tangan</source>
        <translation>Name and signature</translation>
    </message>
    <message>
        <source>Kiv Monitor %1 · Laporan Harian %2</source>
        <translation>Kiv Monitor %1 · Daily Report %2</translation>
    </message>
    <message>
        <source>Halaman %1 dari %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Laporan Harian %1</source>
        <translation>Daily Report %1</translation>
    </message>
    <message>
        <source>PDF hanya dapat dibuat oleh program berjendela (QT_QPA_PLATFORM=offscreen pun cukup)</source>
        <translation>A PDF can only be made by a program with a window system (QT_QPA_PLATFORM=offscreen serves)</translation>
    </message>
    <message>
        <source>%1 tidak dapat ditulis: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 tidak dapat ditulis: PDF-nya gagal digambar</source>
        <translation>Cannot write %1: the PDF could not be painted</translation>
    </message>
    <message>
        <source>umum</source>
        <translation>general</translation>
    </message>
    <message>
        <source>%1–%2 (%3 mnt)</source>
        <translation>%1–%2 (%3 min)</translation>
    </message>
</context>
<context>
    <name>kiv::FolderWriteCheck</name>
    <message>
        <source>%1 %2 tidak dapat ditulis: %3. Program tetap berjalan; yang diubah tidak tersimpan di sana sampai folder itu dapat ditulis lagi.</source>
        <translation>%1 %2 cannot be written: %3. The program goes on; changes are not saved there until the folder can be written again.</translation>
    </message>
</context>
<context>
    <name>kiv::GaplessListPlayer</name>
    <message>
        <source>Lapisan media GStreamer tidak dapat dijalankan</source>
        <translation>The GStreamer media layer cannot be started</translation>
    </message>
    <message>
        <source>%1 tidak dapat diputar: playbin GStreamer tidak ada</source>
        <translation>Cannot play %1: GStreamer&apos;s playbin is missing</translation>
    </message>
    <message>
        <source>%1 tidak dapat diputar: keluaran suara tidak ada (gstreamer1.0-pulseaudio)</source>
        <translation>Cannot play %1: no sound output element (gstreamer1.0-pulseaudio)</translation>
    </message>
    <message>
        <source>%1 tidak dapat diputar: keluaran suara: %2</source>
        <translation>Cannot play %1: sound output: %2</translation>
    </message>
    <message>
        <source>%1 tidak dapat diputar</source>
        <translation>Cannot play %1</translation>
    </message>
    <message>
        <source>%1 tidak dapat dibuka</source>
        <translation>Cannot open %1</translation>
    </message>
    <message>
        <source>Pemutaran %1 berhenti lebih awal: %2 md dari %3 md terputar</source>
        <translation>Playback of %1 ended early: %2 ms of %3 ms played</translation>
    </message>
</context>
<context>
    <name>kiv::HeadlessService</name>
    <message>
        <source>Berhenti.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>Berjalan tanpa jendela; pengaturan %1, jurnal %2</source>
        <translation>Running without a window; settings %1, journal %2</translation>
    </message>
    <message>
        <source>Jurnal %1 belum tertulis; baris yang tertahan hilang saat program berhenti.</source>
        <translation>The journal %1 is not written yet; the lines held back are lost when the program stops.</translation>
    </message>
</context>
<context>
    <name>kiv::IniFileEdit</name>
    <message>
        <source>berkas itu tidak dibaca (%1), jadi dibiarkan apa adanya</source>
        <translation>the file was not read (%1), so it is left as it is</translation>
    </message>
    <message>
        <source>Berkas pengaturan</source>
        <translation>The settings file</translation>
    </message>
    <message>
        <source>tidak dapat dibaca</source>
        <translation>cannot be read</translation>
    </message>
</context>
<context>
    <name>kiv::InstanceLock</name>
    <message>
        <source>Kiv Monitor sudah berjalan pada folder %1 (berkas pengaturan %2).</source>
        <translation>Kiv Monitor already runs on the folder %1 (settings file %2).</translation>
    </message>
    <message>
        <source>Layanan tanpa jendela (proses %1) memakainya.</source>
        <translation>The service without a window (process %1) uses it.</translation>
    </message>
    <message>
        <source>Jendela program (proses %1) memakainya.</source>
        <translation>The program&apos;s window (process %1) uses it.</translation>
    </message>
</context>
<context>
    <name>kiv::JournalText</name>
    <message>
        <source>%1 mnt %2 dtk</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>mode otomatis nyala</source>
        <translation>automatic mode on</translation>
    </message>
    <message>
        <source>mode otomatis mati</source>
        <translation>automatic mode off</translation>
    </message>
    <message>
        <source>terpotong karena dihentikan</source>
        <translation>cut short by a stop</translation>
    </message>
    <message>
        <source>mode otomatis tidak berjalan</source>
        <translation>automatic mode was not running</translation>
    </message>
    <message>
        <source>tidak satu zona pun dapat dinyalakan</source>
        <translation>no zone could be switched</translation>
    </message>
    <message>
        <source>tidak ada pengumuman lagi hari ini: menunggu tanggal berikutnya yang berjadwal</source>
        <translation>no more announcements today: waiting for the next scheduled date</translation>
    </message>
    <message>
        <source>kesalahan tidak dikenal</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>sudah terlambat (%1 dtk)</source>
        <translation>too late (%1 s)</translation>
    </message>
    <message>
        <source>jam komputer maju %1</source>
        <translation>computer clock went forward %1</translation>
    </message>
    <message>
        <source>jam komputer mundur %1</source>
        <translation>computer clock went back %1</translation>
    </message>
    <message>
        <source>pukul %1</source>
        <translation>at %1</translation>
    </message>
    <message>
        <source>berkas tidak ada: %1</source>
        <translation>file not found: %1</translation>
    </message>
    <message>
        <source>di luar folder Sound: %1</source>
        <translation>outside the sound folder: %1</translation>
    </message>
    <message>
        <source>selesai</source>
        <translation>done</translation>
    </message>
    <message>
        <source>terlambat</source>
        <translation>late</translation>
    </message>
    <message>
        <source>gagal</source>
        <translation>error</translation>
    </message>
    <message>
        <source>terlambat %1 dtk</source>
        <translation>late %1 s</translation>
    </message>
    <message>
        <source>tidak ada</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>ruang</source>
        <translation>rooms</translation>
    </message>
    <message>
        <source>diminta</source>
        <translation>asked</translation>
    </message>
    <message>
        <source>dilaporkan</source>
        <translation>confirmed</translation>
    </message>
    <message>
        <source>berkas</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Gagal</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>mulai diumumkan, belum ada hasil</source>
        <translation>announcement begun, no result yet</translation>
    </message>
    <message>
        <source>tidak terkonfirmasi</source>
        <translation>unconfirmed</translation>
    </message>
    <message>
        <source>dilewati</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>diminta %1, dilaporkan %2</source>
        <translation>asked %1, reported %2</translation>
    </message>
</context>
<context>
    <name>kiv::MessageCommands</name>
    <message>
        <source>Atur ulang penomoran daftar pesan?</source>
        <translation>Renumber the message list?</translation>
    </message>
    <message>
        <source>KONFIRMASI</source>
        <translation>CONFIRM</translation>
    </message>
</context>
<context>
    <name>kiv::MessageDatabase</name>
    <message>
        <source>Basis data pesan</source>
        <translation>The message database</translation>
    </message>
    <message>
        <source>Basis data pesan %1 tidak ada, jadi tabel msg tidak dapat dibaca. Letakkan basis data pesan di sana, atau pasang contohnya dengan: kiv-monitor --demo &quot;%2&quot;</source>
        <translation>The message database %1 does not exist, so the table msg cannot be read. Put the message store there, or lay the demo one there with: kiv-monitor --demo &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Basis data pesan %1 tidak dapat dibaca: %2</source>
        <translation>The message database %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Basis data pesan %1 tidak berisi tabel msg</source>
        <translation>The message database %1 has no table msg</translation>
    </message>
    <message>
        <source>Basis data pesan %1 tidak dapat dibuka: %2</source>
        <translation>The message database %1 cannot be opened: %2</translation>
    </message>
</context>
<context>
    <name>kiv::MessagePage</name>
    <message>
        <source>Play Sound File</source>
        <translation>Play Sound File</translation>
    </message>
    <message>
        <source>Play Sound Files (M)</source>
        <translation>Play Sound Files (M)</translation>
    </message>
    <message>
        <source>Umumkan</source>
        <translation>Announce</translation>
    </message>
    <message>
        <source>Load File</source>
        <translation>Load File</translation>
    </message>
    <message>
        <source>Renum Message</source>
        <translation>Renum Message</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Waktu</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Pesan</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Mp3Time</source>
        <translation>Mp3Time</translation>
    </message>
</context>
<context>
    <name>kiv::MessageQuery</name>
    <message>
        <source>Basis data pesan %1 bukan sambungan SQLite</source>
        <translation>The message database %1 is not an SQLite connection</translation>
    </message>
</context>
<context>
    <name>kiv::MilestoneCaption</name>
    <message>
        <source>Pra</source>
        <translation>Pre</translation>
    </message>
    <message>
        <source>Mulai</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>1/2</source>
        <translation>1/2</translation>
    </message>
    <message>
        <source>15&quot;</source>
        <translation>15&quot;</translation>
    </message>
    <message>
        <source>04&quot;</source>
        <translation>04&quot;</translation>
    </message>
    <message>
        <source>Akhir</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>kiv::PlaybackModule</name>
    <message>
        <source>Modul pemutaran suara %1 tidak dapat dimuat: %2</source>
        <translation>The sound playback module %1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>Modul pemutaran suara %1 tidak ditemukan (dicari: %2)</source>
        <translation>The sound playback module %1 is not found (looked for: %2)</translation>
    </message>
    <message>
        <source>Modul pemutaran suara %1 tidak berisi %2</source>
        <translation>The sound playback module %1 does not contain %2</translation>
    </message>
</context>
<context>
    <name>kiv::PlayerProcess</name>
    <message>
        <source>Nilai untuk %1 tidak ada</source>
        <translation>No value for %1</translation>
    </message>
    <message>
        <source>Pilihan tidak dikenal: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>Nilai %1 untuk %2 bukan bilangan milidetik</source>
        <translation>The value %1 for %2 is not a number of milliseconds</translation>
    </message>
    <message>
        <source>Daftar berkas suara tidak ada (setelah %1)</source>
        <translation>No list of sound files (after %1)</translation>
    </message>
    <message>
        <source>%1 mengukur tepat satu berkas, bukan %2</source>
        <translation>%1 measures exactly one file, not %2</translation>
    </message>
    <message>
        <source>Setelah %1 tidak boleh ada argumen lain</source>
        <translation>No other argument may follow %1</translation>
    </message>
    <message>
        <source>%1 tidak dapat dipakai bersama %2</source>
        <translation>%1 cannot be used together with %2</translation>
    </message>
</context>
<context>
    <name>kiv::PortConfigDialog</name>
    <message>
        <source>Perangkat:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>Baud rate:</translation>
    </message>
</context>
<context>
    <name>kiv::PortManager</name>
    <message>
        <source>%1 hilang; sambungan dibuka lagi begitu perangkatnya kembali</source>
        <translation>%1 vanished; the link reopens when it is back</translation>
    </message>
    <message>
        <source>%1 kembali; sambungan terbuka lagi</source>
        <translation>%1 is back; the link is open again</translation>
    </message>
    <message>
        <source>Port tidak dapat dibuka: %1</source>
        <translation>The port cannot be opened: %1</translation>
    </message>
    <message>
        <source>Posisi Serial Port SALAH</source>
        <translation>WRONG serial port position</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Atur Baud rate ke : %1</source>
        <translation>Set the baud rate to: %1</translation>
    </message>
</context>
<context>
    <name>kiv::ProcessListPlayer</name>
    <message>
        <source>Pemutar suara %1 tidak dapat dijalankan: %2</source>
        <translation>The sound player %1 cannot be started: %2</translation>
    </message>
    <message>
        <source>sinyal %1</source>
        <translation>signal %1</translation>
    </message>
    <message>
        <source>kode keluar %1</source>
        <translation>exit code %1</translation>
    </message>
    <message>
        <source>Pemutar suara %1 mengirim baris yang tidak dikenal saat memutar %2: %3</source>
        <translation>The sound player %1 sent an unknown line while playing %2: %3</translation>
    </message>
    <message>
        <source>%1 tidak selesai diputar: pemutar suara berhenti tiba-tiba (%2)</source>
        <translation>%1 was not played to its end: the sound player ended suddenly (%2)</translation>
    </message>
    <message>
        <source>id</source>
        <extracomment>The code of the language of this translation, as the settings file writes it ([Misc] Language): id or en.</extracomment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>kiv::ProgramLanguage</name>
    <message>
        <source>bahasa &quot;%1&quot; tidak dikenal; pilih id (Bahasa Indonesia) atau en (English)</source>
        <translation>unknown language &quot;%1&quot;; choose id (Bahasa Indonesia) or en (English)</translation>
    </message>
</context>
<context>
    <name>kiv::ScheduleCommands</name>
    <message>
        <source>Isi dulu jam-nya</source>
        <translation>Fill in the time first</translation>
    </message>
</context>
<context>
    <name>kiv::ScheduleGridModel</name>
    <message>
        <source>%1 bukan nomor ruang yang sah: harus 1 sampai 8</source>
        <translation>%1 is not a valid room number: it must be between 1 and 8</translation>
    </message>
    <message>
        <source>%1 bukan durasi yang sah</source>
        <translation>%1 is not a valid value for the duration</translation>
    </message>
    <message>
        <source>Maksimal 8 ruang (satu ruang per zona)</source>
        <translation>At most 8 rooms (one room per zone)</translation>
    </message>
</context>
<context>
    <name>kiv::SoundServer</name>
    <message>
        <source>server suara tidak menjawab</source>
        <translation>no sound server answers</translation>
    </message>
    <message>
        <source>server suara di %1 tidak menjawab</source>
        <translation>no sound server answers at %1</translation>
    </message>
</context>
<context>
    <name>kiv::SpokenText</name>
    <message>
        <source>&quot;%1&quot; di bagian [%2] berkas %3</source>
        <translation>&quot;%1&quot; in section [%2] of %3</translation>
    </message>
    <message>
        <source>Program peramban &quot;%1&quot; tidak dapat dijalankan, jadi tidak ada yang diucapkan. Tulis nama peramban yang terpasang pada pengaturan %2.</source>
        <translation>The browser program &quot;%1&quot; could not be started, so nothing was spoken. Name an installed browser in the setting %2.</translation>
    </message>
    <message>
        <source>Tidak ada program di komputer ini yang membuka alamat %1, jadi tidak ada yang diucapkan. Pilih &quot;IExplorer&quot; di halaman Misc dan tulis nama peramban pada pengaturan %2.</source>
        <translation>No program on this computer opens %1 addresses, so nothing was spoken. Choose &quot;IExplorer&quot; on the page Misc and name a browser in the setting %2.</translation>
    </message>
</context>
<context>
    <name>kiv::StatusPage</name>
    <message>
        <source>%1 lagi</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>Belum ada ruang.</source>
        <translation>No rooms yet.</translation>
    </message>
    <message>
        <source>Status Kiv Monitor</source>
        <translation>Kiv Monitor status</translation>
    </message>
    <message>
        <source>Kesalahan terakhir</source>
        <translation>Last error</translation>
    </message>
    <message>
        <source>Mode otomatis</source>
        <translation>Automatic mode</translation>
    </message>
    <message>
        <source>Aktif</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Mati</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>terbuka</source>
        <translation>open</translation>
    </message>
    <message>
        <source>tertutup</source>
        <translation>closed</translation>
    </message>
    <message>
        <source>Sumber jadwal</source>
        <translation>Timetable source</translation>
    </message>
    <message>
        <source>Zona</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>Ruang</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Jurnal hari ini</source>
        <translation>Today&apos;s journal</translation>
    </message>
    <message>
        <source>Token diperlukan</source>
        <translation>Token required</translation>
    </message>
    <message>
        <source>Halaman ini memerlukan token. Bukalah tautan dari halaman Konfigurasi Kiv Monitor.</source>
        <translation>This page needs a token. Open the link from Kiv Monitor&apos;s Konfigurasi page.</translation>
    </message>
    <message>
        <source>nyala</source>
        <translation>on</translation>
    </message>
    <message>
        <source>mati</source>
        <translation>off</translation>
    </message>
    <message>
        <source>tidak diketahui</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Status zona tidak diketahui: port tertutup atau belum ada laporan.</source>
        <translation>Zone state unknown: the port is closed or nothing was reported yet.</translation>
    </message>
    <message>
        <source>Mulai</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Durasi</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>menit</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Berikutnya</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>tidak ada</source>
        <translation>none</translation>
    </message>
    <message>
        <source>tanpa pengumuman</source>
        <translation>no announcements</translation>
    </message>
    <message>
        <source>Belum ada catatan hari ini.</source>
        <translation>Nothing in the journal today yet.</translation>
    </message>
    <message>
        <source>Langsung</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Menyambung ulang…</source>
        <translation>Reconnecting…</translation>
    </message>
    <message>
        <source>Pra</source>
        <translation>Pre</translation>
    </message>
    <message>
        <source>1/2</source>
        <translation>1/2</translation>
    </message>
    <message>
        <source>15&quot;</source>
        <translation>15&quot;</translation>
    </message>
    <message>
        <source>04&quot;</source>
        <translation>04&quot;</translation>
    </message>
    <message>
        <source>Akhir</source>
        <translation>End</translation>
    </message>
    <message>
        <source>id</source>
        <comment>the page&apos;s language code</comment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>kiv::TimetableCalendar</name>
    <message>
        <source>Senin</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Selasa</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Rabu</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Kamis</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Jumat</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Sabtu</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Minggu</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Jadwal: %1</source>
        <translation>Timetable: %1</translation>
    </message>
    <message>
        <source>Jadwal: umum</source>
        <translation>Timetable: general</translation>
    </message>
</context>
<context>
    <name>kiv::TimetableCsv</name>
    <message>
        <source>Baris %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Baris %1, kolom %2 (%3): %4</source>
        <translation>Line %1, column %2 (%3): %4</translation>
    </message>
    <message>
        <source>berkas kosong: baris judul tidak ada</source>
        <translation>empty file: no header line</translation>
    </message>
    <message>
        <source>kolom tidak dikenal (yang dikenal: Tanggal, Ruang, Nama, Mulai, Durasi, Status)</source>
        <translation>unknown column (known: Tanggal, Ruang, Nama, Mulai, Durasi, Status)</translation>
    </message>
    <message>
        <source>kolom ganda</source>
        <translation>column given twice</translation>
    </message>
    <message>
        <source>kolom %1 tidak ada pada baris judul</source>
        <translation>column %1 is missing from the header line</translation>
    </message>
    <message>
        <source>tanda kutip tidak ditutup</source>
        <translation>quote not closed</translation>
    </message>
    <message>
        <source>%1 kolom, baris judul punya %2</source>
        <translation>%1 columns, the header line has %2</translation>
    </message>
    <message>
        <source>tanggal &quot;%1&quot; tidak dikenal (YYYY-MM-DD, DD-MM-YYYY atau DD/MM/YYYY)</source>
        <translation>date &quot;%1&quot; is not a date (YYYY-MM-DD, DD-MM-YYYY or DD/MM/YYYY)</translation>
    </message>
    <message>
        <source>nomor ruang &quot;%1&quot; harus 1 sampai 8</source>
        <translation>room number &quot;%1&quot; must be 1 to 8</translation>
    </message>
    <message>
        <source>nama ruang kosong</source>
        <translation>room name is empty</translation>
    </message>
    <message>
        <source>nama ruang lebih dari %1 huruf</source>
        <translation>room name longer than %1 characters</translation>
    </message>
    <message>
        <source>jam mulai &quot;%1&quot; tidak dikenal (HH:MM atau HH.MM)</source>
        <translation>start time &quot;%1&quot; is not a time (HH:MM or HH.MM)</translation>
    </message>
    <message>
        <source>jam mulai 00:00 berarti tanpa jam mulai</source>
        <translation>start time 00:00 means no start time</translation>
    </message>
    <message>
        <source>durasi &quot;%1&quot; harus 1 sampai %2 menit</source>
        <translation>duration &quot;%1&quot; must be 1 to %2 minutes</translation>
    </message>
    <message>
        <source>status &quot;%1&quot; harus tujuh angka 1 atau 0</source>
        <translation>status &quot;%1&quot; must be seven digits 1 or 0</translation>
    </message>
    <message>
        <source>ruang %1 sudah ada pada tanggal %2 (baris %3)</source>
        <translation>room %1 is already given for %2 (line %3)</translation>
    </message>
</context>
<context>
    <name>kiv::TimetableImport</name>
    <message>
        <source>%1: berkas tidak ada</source>
        <translation>%1: no such file</translation>
    </message>
    <message>
        <source>%1: bukan berkas biasa</source>
        <translation>%1: not a regular file</translation>
    </message>
    <message>
        <source>%1: tidak dapat dibaca (%2)</source>
        <translation>%1: cannot be read (%2)</translation>
    </message>
    <message>
        <source>%1: lebih dari %2 MB, bukan jadwal</source>
        <translation>%1: more than %2 MB, not a timetable</translation>
    </message>
    <message>
        <source>berkas tidak berisi satu baris jadwal pun</source>
        <translation>the file holds no timetable line</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>%1: ruang %2</source>
        <translation>%1: rooms %2</translation>
    </message>
    <message>
        <source>%1: tidak ada yang ditulis, %2 baris salah:</source>
        <translation>%1: nothing written, %2 lines are wrong:</translation>
    </message>
</context>
<context>
    <name>kiv::UnattendedStart</name>
    <message>
        <source>Mulai tanpa operator: port serial di pengaturan tidak ada di komputer ini; port tidak dibuka</source>
        <translation>Unattended start: the serial port of the settings is not on this computer; the port was not opened</translation>
    </message>
    <message>
        <source>Mulai tanpa operator: mode otomatis TIDAK dijalankan karena port tidak terbuka, dan tanpa port tidak ada zona yang dapat dinyalakan. Buka port di halaman Konfigurasi, lalu tekan Start</source>
        <translation>Unattended start: automatic mode was NOT started because the port is not open, and without it no zone can be switched. Open the port on the Konfigurasi page, then press Start</translation>
    </message>
    <message>
        <source>Mulai tanpa operator: %1</source>
        <translation>Unattended start: %1</translation>
    </message>
</context>
<context>
    <name>kiv::UpcomingMilestonesModel</name>
    <message>
        <source>Jam</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>Ruang</source>
        <translation>Room</translation>
    </message>
</context>
<context>
    <name>kiv::WebSettingsPanel</name>
    <message>
        <source>Aktifkan halaman status</source>
        <translation>Switch the status page on</translation>
    </message>
    <message>
        <source>Kantor panitia dapat melihat keadaan pengumuman lewat peramban.</source>
        <translation>The committee&apos;s office can follow the announcements in a browser.</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port :</translation>
    </message>
    <message>
        <source>Alamat :</source>
        <translation>Address :</translation>
    </message>
    <message>
        <source>127.0.0.1: hanya komputer ini; 0.0.0.0: seluruh jaringan sekolah; atau satu alamat komputer ini.</source>
        <translation>127.0.0.1: this computer only; 0.0.0.0: the whole school network; or one of this computer&apos;s addresses.</translation>
    </message>
    <message>
        <source>Tautan :</source>
        <translation>Link :</translation>
    </message>
    <message>
        <source>Salin</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Salin tautan untuk kantor panitia.</source>
        <translation>Copy the link for the committee&apos;s office.</translation>
    </message>
    <message>
        <source>(halaman status mati)</source>
        <translation>(status page off)</translation>
    </message>
    <message>
        <source>Port harus 1 sampai 65535.</source>
        <translation>The port must be 1 to 65535.</translation>
    </message>
    <message>
        <source>Alamat &quot;%1&quot; tidak sah; contoh: 127.0.0.1 atau 0.0.0.0.</source>
        <translation>The address &quot;%1&quot; is not valid; for example: 127.0.0.1 or 0.0.0.0.</translation>
    </message>
</context>
</TS>
