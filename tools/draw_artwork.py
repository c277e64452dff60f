#!/usr/bin/python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: draws every picture in images/ (run it again after changing the art).
# Needs python3-pil and fonts-dejavu-core; usage: tools/draw_artwork.py [output-dir]
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "..", "images")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WHITE = (255, 255, 255)
AMBER = (244, 184, 4)  # the About title's amber is (230, 174, 4): keep the two close
AMBER_EDGE = (204, 142, 0)
FACE = (92, 52, 8)
NAVY = (22, 46, 112)
SKY = [(92, 158, 226), (126, 184, 240), (166, 208, 248)]

SS = 8  # supersampling factor: shapes are drawn large and scaled down for smooth edges


def downsample(img, size):
    # Lanczos rings; on an alpha channel that would leave the inside of a shape not quite opaque
    return img.resize(size, Image.BOX if img.mode == "RGBA" else Image.LANCZOS)


def save_palette(img, path):
    """Writes an 8-bit palette PNG; fully transparent pixels share one tRNS entry."""
    img = img.convert("RGBA")
    if all(a == 255 for a in img.getchannel("A").getdata()):
        pal = img.convert("RGB").quantize(256, method=Image.MEDIANCUT, dither=Image.NONE)
        pal.save(path, bits=8, optimize=False)
        return
    # Palette quantisers blur alpha; reduce precision until the exact colours fit instead.
    for drop in range(0, 6):
        mask = 0xFF & ~((1 << drop) - 1)
        pixels = []
        for r, g, b, a in img.getdata():
            if a == 0:
                pixels.append((0, 0, 0, 0))
            elif a == 255:
                pixels.append((r & mask, g & mask, b & mask, 255))
            else:
                pixels.append((r & mask, g & mask, b & mask, max(1, a & mask)))
        colours = sorted(set(pixels), key=lambda c: (c[3] != 0, c))
        if len(colours) <= 256:
            break
    index = {c: i for i, c in enumerate(colours)}
    out = Image.new("P", img.size)
    out.putpalette([v for c in colours for v in c[:3]])
    out.putdata([index[p] for p in pixels])
    out.save(path, bits=8, optimize=False, transparency=bytes(c[3] for c in colours))


def bezier(points, steps=64):
    """Samples a cubic Bézier curve."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u**3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t**3 * x3,
                    u**3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t**3 * y3))
    return out


def swoosh(draw, points, width, colour, scale):
    """A brush stroke along a curve, thin at its start, full in the middle, tapered at the tip."""
    curve = [(x * scale, y * scale) for x, y in bezier(points)]
    left, right = [], []
    for i, (x, y) in enumerate(curve):
        a = curve[max(i - 1, 0)]
        b = curve[min(i + 1, len(curve) - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        norm = math.hypot(dx, dy) or 1.0
        t = i / (len(curve) - 1)
        w = width * scale * 0.5 * math.sin(math.pi * min(1.0, 0.15 + t * 0.95)) ** 0.8
        left.append((x - dy / norm * w, y + dx / norm * w))
        right.append((x + dy / norm * w, y - dx / norm * w))
    draw.polygon(left + right[::-1], fill=colour)


def fitted_font(text, width, start):
    size = start
    while size > 4:
        font = ImageFont.truetype(FONT_BOLD, size)
        if font.getlength(text) <= width:
            return font
        size -= 1
    return ImageFont.truetype(FONT_BOLD, size)


def spaced_text(draw, centre_x, top, text, font, colour, spacing):
    widths = [font.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = centre_x - total / 2
    for ch, w in zip(text, widths):
        draw.text((x, top), ch, font=font, fill=colour)
        x += w + spacing


# --- the copy sign: two sheets, drawn pixel by pixel so the tiny outlines stay crisp ---------

def draw_copy():
    img = Image.new("RGBA", (14, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    outline = (86, 152, 222, 255)
    fold = (168, 204, 240, 255)
    paper = (255, 255, 255, 255)
    lines = (150, 182, 214, 255)

    def sheet(x0, y0, x1, y1):
        d.rectangle((x0, y0, x1, y1), fill=paper, outline=outline)
        # dog-eared top right corner
        d.polygon([(x1 - 2, y0), (x1, y0 + 2), (x1, y0), ], fill=(0, 0, 0, 0))
        d.line([(x1 - 3, y0), (x1, y0 + 3)], fill=outline)
        d.line([(x1 - 3, y0 + 1), (x1 - 3, y0 + 3), (x1 - 1, y0 + 3)], fill=fold)
        for y in range(y0 + 3, y1 - 1, 2):
            d.line([(x0 + 2, y), (x1 - (4 if y < y0 + 4 else 2), y)], fill=lines)

    sheet(0, 0, 8, 11)
    sheet(5, 4, 13, 15)
    # the lines of the back sheet stop at the front sheet
    return img


# --- the About button: a blue disc with a white question mark -------------------------------

def draw_about():
    n = 24 * SS
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0.5 * SS, 0.5 * SS, n - 0.5 * SS, n - 0.5 * SS), fill=(18, 72, 160, 255))
    # a vertical gradient inside the rim reads as a raised button
    inner = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    for y in range(n):
        t = y / n
        c = (int(98 - 64 * t), int(170 - 72 * t), int(246 - 46 * t), 255)
        ImageDraw.Draw(inner).line([(0, y), (n, y)], fill=c)
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).ellipse((1.6 * SS, 1.6 * SS, n - 1.6 * SS, n - 1.6 * SS), fill=255)
    img.paste(inner, (0, 0), mask)
    gloss = Image.new("L", (n, n), 0)
    ImageDraw.Draw(gloss).ellipse((4 * SS, 2.2 * SS, n - 4 * SS, 11 * SS), fill=70)
    img.paste((255, 255, 255, 255), (0, 0), Image.composite(gloss, Image.new("L", (n, n), 0), mask))
    font = ImageFont.truetype(FONT_BOLD, 17 * SS)
    box = d.textbbox((0, 0), "?", font=font)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text(((n - w) / 2 - box[0], (n - h) / 2 - box[1] + 0.2 * SS), "?", font=font,
           fill=(255, 255, 255, 255))
    return downsample(img, (24, 24))


# --- the letter: a thick amber "Z" with a small face on its diagonal -------------------------

def draw_letter(size, background):
    """The amber letter at any size, on `background` (an RGBA colour) or a white rounded tile."""
    s = size * SS / 60.0  # design units: 60 x 60
    n = size * SS
    img = Image.new("RGBA", (n, n), background if background else (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if background is None:
        r = 11 * s
        d.rounded_rectangle((1 * s, 1 * s, n - 1 * s, n - 1 * s), radius=r, fill=WHITE + (255,),
                            outline=(214, 214, 214, 255), width=max(1, int(1 * s)))

    def z_path(width, colour):
        pts = [(13 * s, 13 * s), (47 * s, 13 * s), (13 * s, 47 * s), (47 * s, 47 * s)]
        d.line(pts, fill=colour, width=int(width * s), joint="curve")
        for x, y in (pts[0], pts[-1]):
            rr = width * s / 2
            d.ellipse((x - rr, y - rr, x + rr, y + rr), fill=colour)

    z_path(15, AMBER_EDGE + (255,))
    z_path(12, AMBER + (255,))
    # the face sits where the diagonal crosses the centre
    for ex in (26.3, 33.7):
        d.ellipse((ex * s - 1.5 * s, 26.4 * s - 1.9 * s, ex * s + 1.5 * s, 26.4 * s + 1.9 * s),
                  fill=FACE + (255,))
    d.arc((24.5 * s, 27 * s, 35.5 * s, 35.5 * s), start=25, end=155, fill=FACE + (255,),
          width=max(1, int(1.5 * s)))
    return downsample(img, (size, size))


# --- the maker's logos ------------------------------------------------------------------------

def draw_logo(width, subtitle, strokes):
    height = 134
    img = Image.new("RGB", (width * SS, height * SS), WHITE)
    d = ImageDraw.Draw(img)
    cx = width / 2
    for (points, w, colour) in strokes(cx):
        swoosh(d, points, w, colour, SS)
    name_font = fitted_font("QUORVAN", (width - 10) * SS, 30 * SS)
    box = d.textbbox((0, 0), "QUORVAN", font=name_font)
    d.text((cx * SS - (box[2] - box[0]) / 2 - box[0], 86 * SS - box[1]), "QUORVAN",
           font=name_font, fill=NAVY)
    name_bottom = 86 * SS + (box[3] - box[1])
    d.line([((cx - 34) * SS, name_bottom + 5 * SS), ((cx + 34) * SS, name_bottom + 5 * SS)],
           fill=SKY[0], width=SS)
    sub_font = ImageFont.truetype(FONT_BOLD, 9 * SS)
    spaced_text(d, cx * SS, name_bottom + 9 * SS, subtitle, sub_font, (70, 96, 150), 2 * SS)
    return downsample(img, (width, height))


def logo_strokes(cx):
    # three strokes rise from under the name's left half and bend up to the right, like a flame
    return [
        ([(cx - 40, 80), (cx - 34, 50), (cx - 10, 30), (cx + 28, 12)], 13, SKY[0]),
        ([(cx - 18, 80), (cx - 12, 56), (cx + 6, 42), (cx + 40, 32)], 10, SKY[1]),
        ([(cx + 4, 80), (cx + 8, 64), (cx + 22, 55), (cx + 48, 52)], 7, SKY[2]),
    ]


def logo2_strokes(cx):
    # the second version mirrors the flame, rising to the left
    return [
        ([(cx + 36, 80), (cx + 30, 50), (cx + 8, 30), (cx - 26, 12)], 13, SKY[0]),
        ([(cx + 16, 80), (cx + 10, 56), (cx - 6, 42), (cx - 38, 32)], 10, SKY[1]),
        ([(cx - 4, 80), (cx - 8, 64), (cx - 20, 55), (cx - 45, 52)], 7, SKY[2]),
    ]


# --- the Windows icon: one 32 x 32 24-bit image with an empty AND mask ------------------------

def save_ico(img, path):
    img = img.convert("RGB")
    w, h = img.size
    xor = bytearray()
    for y in range(h - 1, -1, -1):  # DIB rows run bottom-up
        for x in range(w):
            r, g, b = img.getpixel((x, y))
            xor += bytes((b, g, r))
    and_mask = bytes(((w + 31) // 32) * 4 * h)
    dib = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, len(xor) + len(and_mask),
                      0, 0, 0, 0) + bytes(xor) + and_mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 24, len(dib), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + dib)


def main():
    os.makedirs(OUT, exist_ok=True)
    save_palette(draw_copy(), os.path.join(OUT, "copy.png"))
    save_palette(draw_about(), os.path.join(OUT, "about_rb.png"))
    save_palette(draw_letter(60, WHITE + (255,)), os.path.join(OUT, "zimbrel_pass1_s.png"))
    save_palette(draw_logo(130, "SOFTWARE", logo_strokes), os.path.join(OUT, "logo_quorvan.png"))
    draw_logo(119, "LABS", logo2_strokes).save(os.path.join(OUT, "quorvan3s2.png"),
                                               optimize=False)
    save_ico(draw_letter(32, WHITE + (255,)), os.path.join(OUT, "zimbrelpass.ico"))
    for size in (16, 32, 48, 64, 128, 256):
        folder = os.path.join(OUT, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        draw_letter(size, None).save(os.path.join(folder, "zimbrelpass.png"), optimize=True)


if __name__ == "__main__":
    main()
