#!/bin/sh
# Lays the demo message store "Kiv.db3" and the folder "Sound" into the given
# folder (the program's folder), each only when it is missing. The sound files
# are made here, not kept in the repository: speech with espeak-ng's Indonesian
# voice, the bell with sox, both encoded to MP3 with lame.
#
#   demo/make-demo-data.sh FOLDER
set -eu

target=${1:?usage: make-demo-data.sh FOLDER}
here=$(cd "$(dirname "$0")" && pwd)

need() {
    command -v "$1" >/dev/null 2>&1 || {
        echo "make-demo-data: '$1' is needed (Debian package: $2)" >&2
        exit 1
    }
}

mkdir -p "$target"

new_db=no
if [ ! -e "$target/Kiv.db3" ]; then
    need sqlite3 sqlite3
    tmpdb="$target/.Kiv.db3.$$"
    rm -f "$tmpdb"
    sqlite3 "$tmpdb" <"$here/Kiv.sql"
    mv "$tmpdb" "$target/Kiv.db3"
    new_db=yes
    echo "make-demo-data: wrote $target/Kiv.db3"
fi

if [ ! -e "$target/Sound" ]; then
    need espeak-ng espeak-ng
    need sox sox
    need lame lame
    work=$(mktemp -d "$target/.Sound.XXXXXX")
    trap 'rm -rf "$work"' EXIT

    lengths="$work/lengths.sql"
    : >"$lengths"
    encode() { # name: wav to mp3, and the length in whole seconds for mp3time
        lame --quiet "$work/$1.wav" "$work/Sound/$1.mp3"
        secs=$(soxi -D "$work/$1.wav" | cut -d. -f1)
        echo "UPDATE msg SET mp3time = $secs WHERE sfile = '$1.mp3';" >>"$lengths"
    }
    speak() { # name text
        espeak-ng -v id -s 150 -w "$work/$1.wav" "$2"
        encode "$1"
    }

    mkdir "$work/Sound"
    speak pra 'Perhatian, ujian akan dimulai satu menit lagi. Peserta dipersilakan masuk ruangan.'
    speak mulai 'Ujian dimulai. Selamat mengerjakan.'
    speak separuh 'Waktu ujian tinggal separuh.'
    speak sisa15 'Waktu ujian tinggal lima belas menit.'
    speak sisa04 'Waktu ujian tinggal empat menit. Periksa kembali jawaban Anda.'
    speak selesai 'Waktu ujian telah habis. Silakan berhenti menulis.'
    speak pagi 'Selamat pagi.'
    speak siang 'Selamat siang.'
    speak sore 'Selamat sore.'
    speak malam 'Selamat malam.'
    speak perhatian 'Perhatian.'

    # A two-tone bell: a high and a lower strike, each dying away.
    sox -n -r 44100 -c 1 "$work/ding.wav" synth 0.8 sine 880 sine 1760 remix - fade q 0.005 0.8 0.75 vol 0.7
    sox -n -r 44100 -c 1 "$work/dong.wav" synth 1.2 sine 659 sine 1318 remix - fade q 0.005 1.2 1.15 vol 0.7
    sox "$work/ding.wav" "$work/dong.wav" "$work/bel.wav"
    encode bel

    mv "$work/Sound" "$target/Sound"
    # Only a store made in this run learns the lengths; an operator's own
    # Kiv.db3 is never changed.
    if [ "$new_db" = yes ]; then
        sqlite3 "$target/Kiv.db3" <"$lengths"
    fi
    echo "make-demo-data: wrote $target/Sound"
fi
