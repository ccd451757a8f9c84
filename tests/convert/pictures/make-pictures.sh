#!/usr/bin/env bash
# How the pictures of the header table were made (40 x 30 each, the icon and
# cursor 48, 32 and 16 pixels square). Not run by the build: it needs
# ImageMagick, webp, libavif-bin and libheif-examples, which the tests do
# not. picture.svg is written by hand.
set -euo pipefail
cd "$(dirname "$0")"
c=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src.png
$c -size 40x30 gradient:red-blue -fill white -draw "circle 20,15 20,5" \
  -alpha set -channel A -fx "i<4?0.5:1" +channel "$src"
$c "$src" -strip png:picture.png
$c "$src" -strip picture.gif
$c -size 40x30 gradient:red-blue -strip -quality 85 picture.jpg
$c "$src" -strip BMP2:picture2.bmp
$c "$src" -strip BMP3:picture3.bmp
$c "$src" -strip bmp:picture5.bmp
$c "$src" -define icon:auto-resize=48,32,16 picture.ico
$c "$src" -strip -define tiff:endian=lsb -compress lzw little.tif
$c "$src" -strip -define tiff:endian=msb -compress lzw big.tif
$c "$src" -strip picture.psd
cwebp -quiet -q 80 -noalpha "$src" -o lossy.webp
cwebp -quiet -lossless "$src" -o lossless.webp
cwebp -quiet -q 80 "$src" -o alpha.webp
avifenc "$src" picture.avif >/dev/null
heif-enc -q 60 "$src" -o picture.heic >/dev/null
$c -size 40x30 gradient:red-blue -strip -colors 16 "$work/g.gif"
python3 - "$work/g.gif" <<'PY'
import struct, sys
# GIF87a: the 89a file without its one extension block, the graphic control.
g = bytearray(open(sys.argv[1], 'rb').read())
at = 13 + 3 * (2 << (g[10] & 7))
assert g[at:at + 2] == b'\x21\xf9'
del g[at:at + 8]
g[3:6] = b'87a'
open('old.gif', 'wb').write(g)
# A JPEG turned a quarter by its Exif orientation (6), with a long comment
# between that and its frame header.
jpg = open('picture.jpg', 'rb').read()
tiff = b'MM\x00\x2a' + struct.pack('>IHHHII', 8, 1, 0x0112, 3, 1, 6 << 16) + struct.pack('>I', 0)
app1 = b'Exif\x00\x00' + tiff
comment = b'Made for the header table. ' * 400
open('turned.jpg', 'wb').write(jpg[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 +
                               b'\xff\xfe' + struct.pack('>H', len(comment) + 2) + comment + jpg[2:])
# A cursor: the icon with the cursor's type.
ico = bytearray(open('picture.ico', 'rb').read())
ico[2] = 2
open('picture.cur', 'wb').write(ico)
PY
