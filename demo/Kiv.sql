-- Demo message store for Kiv Monitor: one table msg, the messages of the six
-- milestones, the four greetings and a greeting token. The sound files named
-- here are made by make-demo-data.sh.
BEGIN;
CREATE TABLE msg (
  recno INTEGER PRIMARY KEY AUTOINCREMENT,
  id INTEGER,
  wkt INTEGER,
  msg VARCHAR(400),
  sfile VARCHAR(400),
  mp3time INTEGER
);
INSERT INTO msg (id, wkt, msg, sfile, mp3time) VALUES
  (1, 99, 'Perhatian, ujian akan dimulai satu menit lagi. Peserta dipersilakan masuk ruangan.', 'pra.mp3', 0),
  (2, 99, '', 'bel.mp3', 0),
  (3, 100, '', '<SAPA_WAKTU>', 0),
  (4, 100, 'Ujian dimulai. Selamat mengerjakan.', 'mulai.mp3', 0),
  (5, 100, '', 'bel.mp3', 0),
  (6, 120, 'Waktu ujian tinggal separuh.', 'separuh.mp3', 0),
  (7, 150, 'Waktu ujian tinggal lima belas menit.', 'sisa15.mp3', 0),
  (8, 160, 'Waktu ujian tinggal empat menit. Periksa kembali jawaban Anda.', 'sisa04.mp3', 0),
  (9, 190, '', 'bel.mp3', 0),
  (10, 190, 'Waktu ujian telah habis. Silakan berhenti menulis.', 'selesai.mp3', 0),
  (11, 201, 'Selamat pagi.', 'pagi.mp3', 0),
  (12, 202, 'Selamat siang.', 'siang.mp3', 0),
  (13, 203, 'Selamat sore.', 'sore.mp3', 0),
  (14, 204, 'Selamat malam.', 'malam.mp3', 0),
  (15, 0, 'Perhatian.', 'perhatian.mp3', 0);
COMMIT;
