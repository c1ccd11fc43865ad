#!/usr/bin/env bash
# Remakes the game's five pictures (data/*.jpg) and its icons (dist/icons/*.png: 48 and 256 px
# for the desktop, 192 and 512 px for the web page's manifest).
# The outputs are committed, so playing needs neither ImageMagick nor the fonts;
# run this only after changing the art or the wording.
#
# JPEG encoding, overridable for comparing encodings:
#   JPEG_QUALITY   1..100                          (default 85)
#   JPEG_SAMPLING  4:2:0, 4:2:2, 4:4:4 or 2x2 etc.  (default 4:4:4)
#   JPEG_INTERLACE none (baseline), plane or line   (default none)
# Output places, so variants can be written outside the tree:
#   PICTURES_DIR   (default data/)   ICONS_DIR (default dist/icons/)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/setup.sh"
need_packages pictures

quality=${JPEG_QUALITY:-85}
sampling=${JPEG_SAMPLING:-4:4:4}
interlace=${JPEG_INTERLACE:-none}
pictures=${PICTURES_DIR:-$slidebox_root/data}
icons=${ICONS_DIR:-$slidebox_root/dist/icons}

if command -v magick >/dev/null 2>&1; then im=(magick); ident=(magick identify)
else im=(convert); ident=(identify); fi

fonts=/usr/share/fonts/truetype/dejavu
sans=$fonts/DejaVuSans.ttf
bold=$fonts/DejaVuSans-Bold.ttf
for f in "$sans" "$bold"; do
    [ -r "$f" ] || { echo "missing font $f" >&2; exit 1; }
done

# The three colours the game fills with; the art must show exactly these.
box='rgb(233,242,48)'
obstacle='rgb(156,131,139)'
exit_red='rgb(224,81,70)'

# Everything else: one dark family for all five pictures.
bg_top='#1c2130'
bg_bottom='#11141b'
grid='#1d2230'
rule='#2e3548'
ink='#ece9e0'
muted='#98a1b3'
edge='#3fa3b0'      # the losing edge: cool teal, never the exit's red nor the box's yellow
edge_dark='#183c44'
key_face='#2a3143'
key_edge='#56617b'
key_shadow='#07090d'
key_ink='#f4f1e8'

W=800
H=600
cell=25

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$pictures" "$icons"

# text OUT FONT SIZE COLOUR WORDS...: one line (or lines split by \n) on a clear background.
text() {
    local out=$1 font=$2 size=$3 fill=$4
    shift 4
    "${im[@]}" -background none -fill "$fill" -font "$font" -pointsize "$size" \
        -interline-spacing 8 label:"$*" "$out"
}

# key OUT LABEL WIDTH HEIGHT SIZE: a keycap with a drop shadow.
key() {
    local out=$1 label=$2 w=$3 h=$4 size=$5
    "${im[@]}" -size "${w}x$((h + 4))" xc:none \
        -fill "$key_shadow" -draw "roundrectangle 0,4 $((w - 1)),$((h + 3)) 9,9" \
        -fill "$key_face" -stroke "$key_edge" -strokewidth 2 \
        -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" \
        -stroke none -fill "$key_ink" -font "$bold" -pointsize "$size" \
        -gravity center -annotate +0-2 "$label" "$out"
}

# row OUT GAP PART...: parts side by side, centred on one line.
row() {
    local out=$1 gap=$2 args=() first=1
    shift 2
    for part in "$@"; do
        [ $first -eq 1 ] || args+=(-size "${gap}x1" xc:none)
        args+=("$part")
        first=0
    done
    "${im[@]}" -background none "${args[@]}" -gravity center +append "$out"
}

# stack OUT GAP PART...: parts one under another, left-aligned.
stack() {
    local out=$1 gap=$2 args=() first=1
    shift 2
    for part in "$@"; do
        [ $first -eq 1 ] || args+=(-size "1x${gap}" xc:none)
        args+=("$part")
        first=0
    done
    "${im[@]}" -background none "${args[@]}" -gravity West -append "$out"
}

# page OUT BASE PLACE...: PLACE is FILE:Y (centred across) or FILE:X,Y (top-left at X,Y).
page() {
    local out=$1 base=$2 args=() p file at
    shift 2
    for p in "$@"; do
        file=${p%:*}
        at=${p##*:}
        if [[ $at == *,* ]]; then
            args+=("$file" -gravity NorthWest -geometry "+${at%,*}+${at#*,}" -composite)
        else
            args+=("$file" -gravity North -geometry "+0+$at" -composite)
        fi
    done
    "${im[@]}" "$base" "${args[@]}" "$out"
}

# jpeg IN NAME: the picture as the game loads it.
jpeg() {
    "${im[@]}" "$1" -strip -colorspace sRGB -type TrueColor -depth 8 \
        -sampling-factor "$sampling" -quality "$quality" -interlace "$interlace" \
        "jpg:$pictures/$2"
}

# rgba COLOUR OPACITY: the colour as rgba(), for ghosts drawn over the page.
rgba() {
    local c=${1#rgb(}
    printf 'rgba(%s,%s)' "${c%)}" "$2"
}

# square X Y COLOUR: draw arguments for one 25-pixel game square.
square() {
    printf '%s\n' -fill "$3" -draw "rectangle $1,$2 $(($1 + cell - 1)),$(($2 + cell - 1))"
}

# trail X Y: draw arguments for the box at X,Y with fading ghosts behind it (it came from the left).
trail() {
    local x=$1 y=$2
    square $((x - 30)) "$y" "$(rgba "$box" 0.12)"
    square $((x - 20)) "$y" "$(rgba "$box" 0.22)"
    square $((x - 10)) "$y" "$(rgba "$box" 0.4)"
    square "$x" "$y" "$box"
}

# hatched X0 Y0 X1 Y1: draw arguments for a stretch of losing edge.
hatched() {
    printf '%s\n' -tile "$tmp/hatch.png" -draw "rectangle $1,$2 $3,$4" +tile
}

# draw IN OUT: applies the draw arguments read from stdin, one a line.
draw() {
    local args=()
    mapfile -t args
    "${im[@]}" "$1" "${args[@]}" "$2"
}

# --- common pieces -----------------------------------------------------------

gridlines() {
    local d="" x y
    for ((x = cell; x < W; x += cell)); do d+="line $x,0 $x,$((H - 1)) "; done
    for ((y = cell; y < H; y += cell)); do d+="line 0,$y $((W - 1)),$y "; done
    printf '%s' "$d"
}

# Text pages: a soft vertical gradient with the play field's grid barely showing.
"${im[@]}" -size ${W}x${H} "gradient:$bg_top-$bg_bottom" \
    \( -size ${W}x${H} xc:none -stroke "$grid" -strokewidth 1 -draw "$(gridlines)" \
       -alpha set -channel A -evaluate multiply 0.55 +channel \) -composite \
    "$tmp/base.png"

# A thin rule between a page's parts.
"${im[@]}" -size 560x2 "xc:$rule" "$tmp/rule.png"

# The losing edge's hatching, shared by the play field and the lost page.
"${im[@]}" -size 24x24 "xc:$edge_dark" "xc:$edge" \( xc: -fx "((i+j)%12)<5" \) \
    -composite "$tmp/hatch.png"

# Wide keys share one size on every page.
wide_key() { key "$1" "$2" 150 44 20; }

# --- meniu.jpg -----------------------------------------------------------------

text "$tmp/m-title.png" "$bold" 96 "$box" "Slidebox"
text "$tmp/m-tag.png" "$sans" 22 "$muted" "slide the box from corner to corner"
for k in P:Play H:Help E:Exit; do
    key "$tmp/m-key-${k%%:*}.png" "${k%%:*}" 54 50 26
    text "$tmp/m-lab-${k%%:*}.png" "$sans" 30 "$ink" "${k#*:}"
    row "$tmp/m-row-${k%%:*}.png" 26 "$tmp/m-key-${k%%:*}.png" "$tmp/m-lab-${k%%:*}.png"
done
stack "$tmp/m-keys.png" 16 "$tmp/m-row-P.png" "$tmp/m-row-H.png" "$tmp/m-row-E.png"
key "$tmp/m-esc.png" "Esc" 70 40 20
text "$tmp/m-esc-lab.png" "$sans" 22 "$muted" "quits at any time"
row "$tmp/m-foot.png" 16 "$tmp/m-esc.png" "$tmp/m-esc-lab.png"
page "$tmp/meniu-1.png" "$tmp/base.png" \
    "$tmp/m-title.png:48" "$tmp/m-tag.png:228" \
    "$tmp/m-keys.png:284" "$tmp/m-foot.png:516"
{ trail 342 186; square 403 186 "$obstacle"; square 464 186 "$exit_red"; } |
    draw "$tmp/meniu-1.png" "$tmp/meniu.png"
jpeg "$tmp/meniu.png" meniu.jpg

# --- help.jpg ------------------------------------------------------------------

text "$tmp/h-title.png" "$bold" 40 "$box" "How to play"
rules=(
    "Arrow keys steer the yellow box."
    "The first move of each level is free."
    "After that it can turn only while it rests\nexactly on a grey obstacle's top-left corner."
    "It slides on over bodies and other corners:\nonly top-left on top-left stops it."
    "Reach the red exit's top-left corner to win."
    "Touch an edge of the window and you lose."
)
# round bullets, so no square on this page but the legend's looks like game art
"${im[@]}" -size 10x10 xc:none -fill "$muted" -draw "circle 4.5,4.5 4.5,1" "$tmp/h-dot.png"
parts=()
for i in "${!rules[@]}"; do
    text "$tmp/h-rule-$i.png" "$sans" 21 "$ink" "${rules[$i]}"
    # the bullet sits level with the first line, not between two
    "${im[@]}" -background none \( "$tmp/h-dot.png" -gravity North -splice 0x10 \) \
        -size 18x1 xc:none "$tmp/h-rule-$i.png" -gravity North +append "$tmp/h-item-$i.png"
    parts+=("$tmp/h-item-$i.png")
done
stack "$tmp/h-rules.png" 14 "${parts[@]}"

# The legend's squares lie on the 16-pixel grid, 32 pixels a side,
# so every JPEG block inside them is one flat colour and keeps it.
legend=("box:$box:144" "obstacle:$obstacle:192" "exit:$exit_red:240")
places=()
for l in "${legend[@]}"; do
    name=${l%%:*}
    sy=${l##*:}
    text "$tmp/h-leg-$name.png" "$sans" 21 "$ink" "$name"
    lh=$("${ident[@]}" -format '%h' "$tmp/h-leg-$name.png")
    places+=("$tmp/h-leg-$name.png:652,$((sy + 16 - lh / 2))")
done

for k in "Backspace:back to the menu, on to the next level" "Esc:quit"; do
    wide_key "$tmp/h-key-${k%%:*}.png" "${k%%:*}"
    text "$tmp/h-lab-${k%%:*}.png" "$sans" 21 "$ink" "${k#*:}"
    row "$tmp/h-row-${k%%:*}.png" 22 "$tmp/h-key-${k%%:*}.png" "$tmp/h-lab-${k%%:*}.png"
done
stack "$tmp/h-keys.png" 12 "$tmp/h-row-Backspace.png" "$tmp/h-row-Esc.png"

# Under the legend, where the box stops: slid in from the left, its top-left corner on the
# obstacle's, drawn over it as the game draws it.
text "$tmp/h-stop.png" "$sans" 17 "$muted" "stops on the\ntop-left corner"

"${im[@]}" "$tmp/base.png" -fill '#181c27' -stroke "$rule" -strokewidth 2 \
    -draw "roundrectangle 592,124 756,424 10,10" "$tmp/h-base.png"
page "$tmp/help-1.png" "$tmp/h-base.png" \
    "$tmp/h-title.png:26" "$tmp/rule.png:90" \
    "$tmp/h-rules.png:56,114" "${places[@]}" "$tmp/h-stop.png:608,362" \
    "$tmp/rule.png:436" "$tmp/h-keys.png:56,458"
{
    for l in "${legend[@]}"; do
        c=${l#*:}
        sy=${l##*:}
        printf '%s\n' -fill "${c%:*}" -draw "rectangle 608,$sy 639,$((sy + 31))"
    done
    printf '%s\n' -fill "$obstacle" -draw "rectangle 656,288 719,351"
    printf '%s\n' -fill "$(rgba "$box" 0.12)" -draw "rectangle 614,288 645,319"
    printf '%s\n' -fill "$(rgba "$box" 0.3)" -draw "rectangle 628,288 659,319"
    printf '%s\n' -fill "$box" -draw "rectangle 656,288 687,319"
} | draw "$tmp/help-1.png" "$tmp/help.png"
jpeg "$tmp/help.png" help.jpg

# --- joker.jpg -----------------------------------------------------------------
# The play field: flat and quiet, a faint grid, and a hatched band on all four
# edges, because touching an edge loses.

band=8
"${im[@]}" -size ${W}x${H} xc:'#141821' \
    -stroke '#1b202b' -strokewidth 1 -draw "$(gridlines)" "$tmp/field.png"
{
    hatched 0 0 $((W - 1)) $((band - 1))
    hatched 0 $((H - band)) $((W - 1)) $((H - 1))
    hatched 0 0 $((band - 1)) $((H - 1))
    hatched $((W - band)) 0 $((W - 1)) $((H - 1))
    printf '%s\n' -fill none -stroke "$edge" -strokewidth 1 \
        -draw "rectangle $band,$band $((W - band - 1)),$((H - band - 1))"
} | draw "$tmp/field.png" "$tmp/joker.png"
jpeg "$tmp/joker.png" joker.jpg

# --- you-win.jpg and you-lost.jpg ------------------------------------------------

for k in "Backspace:next level" "Esc:quit" "Backspace-again:try this level again"; do
    wide_key "$tmp/o-key-${k%%:*}.png" "${k%%[-:]*}"
    text "$tmp/o-lab-${k%%:*}.png" "$sans" 28 "$ink" "${k#*:}"
    row "$tmp/o-row-${k%%:*}.png" 24 "$tmp/o-key-${k%%:*}.png" "$tmp/o-lab-${k%%:*}.png"
done
stack "$tmp/w-keys.png" 20 "$tmp/o-row-Backspace.png" "$tmp/o-row-Esc.png"
stack "$tmp/l-keys.png" 20 "$tmp/o-row-Backspace-again.png" "$tmp/o-row-Esc.png"

# Won: the box left the obstacle and slid under the exit, which the game draws on top.
text "$tmp/w-title.png" "$bold" 64 "$box" "Level complete"
text "$tmp/w-sub.png" "$sans" 24 "$muted" "The box reached the exit."
page "$tmp/you-win-1.png" "$tmp/base.png" \
    "$tmp/w-title.png:110" "$tmp/w-sub.png:272" "$tmp/rule.png:330" "$tmp/w-keys.png:370"
{ square 342 222 "$obstacle"; trail 433 222; square 433 222 "$exit_red"; } |
    draw "$tmp/you-win-1.png" "$tmp/you-win.png"
jpeg "$tmp/you-win.png" you-win.jpg

# Lost: the box slid into the hatched edge.
text "$tmp/l-title.png" "$bold" 64 "$edge" "Level lost"
text "$tmp/l-sub.png" "$sans" 24 "$muted" "The box touched an edge of the window."
page "$tmp/you-lost-1.png" "$tmp/base.png" \
    "$tmp/l-title.png:110" "$tmp/l-sub.png:272" "$tmp/rule.png:330" "$tmp/l-keys.png:370"
{
    trail 398 222
    hatched 423 212 430 256
    printf '%s\n' -stroke "$edge" -strokewidth 1 -draw "line 431,212 431,256"
} | draw "$tmp/you-lost-1.png" "$tmp/you-lost.png"
jpeg "$tmp/you-lost.png" you-lost.jpg

# --- icons -----------------------------------------------------------------------
# The game's art on its dark field with the teal losing edge: the box above an
# obstacle, the exit to the obstacle's right (down, then right). Drawn at each
# size, not scaled, so the squares stay sharp.

icon() {
    local s=$1 u r sq
    u=$(( s / 16 ))
    r=$(( s * 3 / 16 ))
    sq=$(( u * 5 ))
    local bx=$((u * 2)) by=$((u * 2)) ox=$((u * 2)) oy=$((u * 9)) ex=$((u * 9)) ey=$((u * 9))
    "${im[@]}" -size "${s}x${s}" xc:none \
        -fill '#161a23' -stroke "$edge" -strokewidth $(( s >= 128 ? 4 : 1 )) \
        -draw "roundrectangle $((s / 64)),$((s / 64)) $((s - 1 - s / 64)),$((s - 1 - s / 64)) $r,$r" \
        -stroke none \
        -fill "$obstacle" -draw "rectangle $ox,$oy $((ox + sq - 1)),$((oy + sq - 1))" \
        -fill "$exit_red" -draw "rectangle $ex,$ey $((ex + sq - 1)),$((ey + sq - 1))" \
        -fill "$box" -draw "rectangle $bx,$by $((bx + sq - 1)),$((by + sq - 1))" \
        -strip -define png:exclude-chunks=date,time "PNG32:$icons/slidebox-$s.png"
}
icon 48
icon 192
icon 256
icon 512

# --- check -----------------------------------------------------------------------

for f in meniu help joker you-win you-lost; do
    size=$("${ident[@]}" -format '%wx%h' "$pictures/$f.jpg")
    [ "$size" = "${W}x${H}" ] || { echo "$f.jpg is $size, not ${W}x${H}" >&2; exit 1; }
done
echo "pictures in $pictures, icons in $icons"
