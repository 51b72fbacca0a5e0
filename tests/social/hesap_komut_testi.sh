#!/usr/bin/env bash
# The account commands through the command runner against the API stand-in in its own process:
# `ark_giris` logs in and `ark_hesap` answers the name; errors come back as the API's object.
set -u
komut="$1"
taklit="$2"
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"

hizmet_baslat "the API stand-in" "$taklit" --hesap x:y --hesap Derin:parola:424242
export VELTO_VERI="$gecici/veri"

bekle() {  # bekle AD BEKLENEN_KOD BEKLENEN_CIKTI -- ARGUMANLAR...
  local ad="$1" kod="$2" cikti="$3"; shift 4
  local gercek gercek_kod
  gercek=$(timeout 60 "$komut" "$@" 2>/dev/null); gercek_kod=$?
  if [[ "$gercek_kod" != "$kod" || "$gercek" != "$cikti" ]]; then
    echo "FAIL $ad: exit $gercek_kod (want $kod), stdout: $gercek (want: $cikti)"
    hata=1
  else
    echo "ok   $ad"
  fi
}

bekle "no account yet" 0 '{"sonuc":null}' -- ark_hesap
bekle "friends need a login" 1 '{"hata":{"kod":"jeton","hata":"Önce giriş yap"}}' -- \
  ark '{"yol":"durum","govde":null}'
bekle "wrong password: the server's object" 1 \
  '{"hata":{"kod":"yanlis","hata":"Ad ya da şifre yanlış"}}' -- \
  ark_giris '{"ad":"x","sifre":"z","kod":null}'
bekle "login" 0 '{"sonuc":"x"}' -- ark_giris '{"ad":"x","sifre":"y","kod":null}'
bekle "account name" 0 '{"sonuc":"x"}' -- ark_hesap
if [[ "$(stat -c %a "$VELTO_VERI/velto/hesap.json")" != 600 ]]; then
  echo "FAIL account file readable by others"; hata=1
fi
durum=$(timeout 60 "$komut" ark '{"yol":"durum","govde":null}' 2>/dev/null)
if [[ "$durum" != '{"sonuc":{"surum":'*'"ben":{"ad":"x",'* ]]; then
  echo "FAIL durum: $durum"; hata=1
else
  echo "ok   durum"
fi
bekle "refused path" 1 '{"hata":{"kod":"istek","hata":"Geçersiz istek"}}' -- \
  ark '{"yol":"giris","govde":{}}'
bekle "two-step code asked" 1 '{"hata":{"kod":"iki-adim","hata":"Doğrulama kodunu yaz"}}' -- \
  ark_giris '{"ad":"derin","sifre":"parola"}'
bekle "earlier login kept" 0 '{"sonuc":"x"}' -- ark_hesap
bekle "two-step login, server's spelling" 0 '{"sonuc":"Derin"}' -- \
  ark_giris '{"ad":"derin","sifre":"parola","kod":"424242"}'
bekle "unknown target" 1 '{"hata":"bilinmeyen hedef"}' -- ac '{"hedef":"baska"}'
bekle "logout" 0 '{"sonuc":null}' -- ark_ayril
bekle "logged out" 0 '{"sonuc":null}' -- ark_hesap
bekle "skin of an unknown player" 0 '{"sonuc":null}' -- deri '{"ad":"Derin"}'
bekle "cosmetics: none yet" 0 '{"sonuc":null}' -- kozmetik_oku
bekle "cosmetics: wear a wing" 0 '{"sonuc":null}' -- kozmetik_sec '{"esya":"k-anka","kip":"normal"}'
bekle "cosmetics: read back" 0 \
  '{"sonuc":{"esya":"k-anka","mod":"normal","sapka":null,"omuz":null,"etiket":null}}' -- kozmetik_oku
bekle "cosmetics: invalid" 1 '{"hata":"Geçersiz seçim"}' -- kozmetik_sec '{"esya":"K","kip":"normal"}'
exit $hata
