#!/usr/bin/env python3
"""Draws the program's icon set into app/static/ with ImageMagick.

Flat line icons on a 64 x 64 grid, 4-unit strokes with round ends. Icons
for the dark bars are white; icons for the light panes (scan page, settings,
notices, read-aloud) are near-black. Paired states differ in colour: the
"on"/selected variant is white or blue, the "off" one grey.

Run: python3 scripts/icons/make_icons.py [file ...]   (needs ImageMagick's convert;
with file names, only those are drawn again)
"""
import math
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'app', 'static')
WHITE, DARK, GREY, BLUE, RED = '#FFFFFF', '#231F20', '#8E8E8E', '#0096D6', '#FF3900'


# --- primitives, in 64-unit coordinates ----------------------------------

def line(x1, y1, x2, y2):
    return [('stroke', f'line {x1},{y1} {x2},{y2}')]

def poly(*pts, closed=False):
    p = ' '.join(f'{x},{y}' for x, y in pts)
    return [('stroke', f'{"polygon" if closed else "polyline"} {p}')]

def rect(x1, y1, x2, y2, r=0):
    if r == 0:
        return [('stroke', f'rectangle {x1},{y1} {x2},{y2}')]
    return [('stroke', f'roundrectangle {x1},{y1} {x2},{y2} {r},{r}')]

def frect(x1, y1, x2, y2, r=0):
    if r == 0:
        return [('fill', f'rectangle {x1},{y1} {x2},{y2}')]
    return [('fill', f'roundrectangle {x1},{y1} {x2},{y2} {r},{r}')]

def circle(cx, cy, r):
    return [('stroke', f'circle {cx},{cy} {cx + r},{cy}')]

def fcircle(cx, cy, r):
    return [('fill', f'circle {cx},{cy} {cx + r},{cy}')]

def fpoly(*pts):
    p = ' '.join(f'{x},{y}' for x, y in pts)
    return [('fill', f'polygon {p}')]

def arc(cx, cy, r, a0, a1):
    return [('stroke', f'arc {cx - r},{cy - r} {cx + r},{cy + r} {a0},{a1}')]

def arrowhead(x, y, angle_deg, size=8):
    """A filled head whose tip is at (x, y), pointing along angle_deg."""
    a = math.radians(angle_deg)
    bx, by = x - size * math.cos(a), y - size * math.sin(a)
    px, py = -math.sin(a) * size * 0.7, math.cos(a) * size * 0.7
    return fpoly((round(x, 1), round(y, 1)), (round(bx + px, 1), round(by + py, 1)),
                 (round(bx - px, 1), round(by - py, 1)))


# --- glyphs ----------------------------------------------------------------

def snowflake():
    g = []
    for k in range(3):
        a = math.radians(90 + k * 60)
        dx, dy = 22 * math.cos(a), 22 * math.sin(a)
        g += line(round(32 - dx, 1), round(32 - dy, 1), round(32 + dx, 1), round(32 + dy, 1))
    return g + circle(32, 32, 4)

def focus():
    g = []
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 32 - sx * 22, 32 - sy * 22
        g += poly((cx, cy + sy * 10), (cx, cy), (cx + sx * 10, cy))
    return g + circle(32, 32, 7)

def magnifier(plus=True):
    g = circle(28, 28, 14) + line(38, 38, 52, 52)
    if plus:
        g += line(21, 28, 35, 28) + line(28, 21, 28, 35)
    return g

def rotate(clockwise=True):
    # Three quarters of a circle, the head at the arc's clockwise (or
    # anticlockwise) end, along the tangent.
    if clockwise:
        return arc(32, 32, 18, 250, 520) + arrowhead(13.7, 30.4, 250, 12)
    return arc(32, 32, 18, 20, 290) + arrowhead(50.3, 30.4, 290, 12)

def mirror_h():
    return (poly((28, 18), (28, 46), (10, 46), closed=True) + fpoly((36, 18), (36, 46), (54, 46))
            + line(32, 10, 32, 14) + line(32, 22, 32, 26) + line(32, 34, 32, 38) + line(32, 48, 32, 54))

def mirror_v():
    return (poly((18, 28), (46, 28), (46, 10), closed=True) + fpoly((18, 36), (46, 36), (46, 54))
            + line(10, 32, 14, 32) + line(22, 32, 26, 32) + line(34, 32, 38, 32) + line(48, 32, 54, 32))

def sliders():
    g = []
    for y, k in ((18, 40), (32, 22), (46, 34)):
        g += line(10, y, 54, y) + fcircle(k, y, 5)
    return g

def camera():
    return rect(8, 20, 56, 50, 6) + poly((22, 20), (26, 13), (38, 13), (42, 20)) + circle(32, 35, 9)

def video():
    return rect(8, 18, 42, 46, 5) + poly((42, 28), (56, 20), (56, 44), (42, 36), closed=True)

def letter_t():
    return line(14, 14, 50, 14) + line(32, 14, 32, 52) + line(24, 52, 40, 52)

def pencil():
    return (poly((14, 50), (16, 40), (44, 12), (52, 20), (24, 48), closed=True)
            + line(38, 18, 46, 26) + line(16, 40, 24, 48))

def curtain():
    return rect(10, 12, 54, 52, 4) + frect(10, 12, 32, 52, 4) + line(10, 12, 54, 12)

def speaker():
    return (poly((10, 26), (20, 26), (32, 14), (32, 50), (20, 38), (10, 38), closed=True)
            + arc(34, 32, 8, -50, 50) + arc(34, 32, 16, -50, 50))

def undo():
    return arc(32, 36, 16, 270, 450) + line(32, 20, 16, 20) + line(32, 52, 20, 52) + arrowhead(12, 20, 180)

def redo():
    return arc(32, 36, 16, 90, 270) + line(32, 20, 48, 20) + line(32, 52, 44, 52) + arrowhead(52, 20, 0)

def trash():
    return (line(12, 18, 52, 18) + poly((26, 18), (26, 12), (38, 12), (38, 18))
            + poly((16, 18), (20, 54), (44, 54), (48, 18)) + line(27, 26, 27, 46) + line(37, 26, 37, 46))

def cross():
    return line(18, 18, 46, 46) + line(46, 18, 18, 46)

def folder():
    return poly((8, 50), (8, 14), (24, 14), (30, 20), (56, 20), (56, 50), closed=True) + line(8, 28, 56, 28)

def document():
    return (poly((14, 8), (38, 8), (50, 20), (50, 56), (14, 56), closed=True) + poly((38, 8), (38, 20), (50, 20))
            + line(22, 32, 42, 32) + line(22, 42, 42, 42))

def dot(r):
    return fcircle(32, 32, r)

def eraser():
    return (poly((12, 40), (34, 18), (52, 36), (36, 52), (24, 52), closed=True) + line(24, 28, 42, 46)
            + line(24, 52, 56, 52))

def spinner_frame(k, n=8):
    g = []
    for i in range(n):
        a = math.radians(i * 360 / n)
        g.append((f'spin{(i - k) % n}', f'line {round(32 + 12 * math.cos(a), 1)},{round(32 + 12 * math.sin(a), 1)} '
                  f'{round(32 + 24 * math.cos(a), 1)},{round(32 + 24 * math.sin(a), 1)}'))
    return g

def play():
    return fpoly((20, 12), (52, 32), (20, 52))

def pause():
    return frect(16, 12, 27, 52, 2) + frect(37, 12, 48, 52, 2)

def stop():
    return frect(14, 14, 50, 50, 4)

def mic(muted=False):
    g = rect(24, 8, 40, 38, 8) + arc(32, 30, 16, 0, 180) + line(32, 46, 32, 56) + line(22, 56, 42, 56)
    if muted:
        g += line(10, 8, 54, 56)
    return g

def status_dot():
    return [('fillc', RED, 'circle 32,32 48,32')]

def chevron(up=True):
    return poly((16, 40), (32, 24), (48, 40)) if up else poly((16, 24), (32, 40), (48, 24))

def qr():
    g = []
    for x, y in ((10, 10), (38, 10), (10, 38)):
        g += rect(x, y, x + 16, y + 16, 2) + frect(x + 5, y + 5, x + 11, y + 11)
    return g + frect(38, 38, 44, 44) + frect(48, 48, 54, 54) + frect(48, 38, 54, 44) + frect(38, 48, 44, 54)

def link():
    return rect(8, 24, 34, 40, 8) + rect(30, 24, 56, 40, 8) + line(24, 32, 40, 32)

def gear():
    g = circle(32, 32, 14) + circle(32, 32, 5)
    for k in range(8):
        a = math.radians(k * 45)
        g += line(round(32 + 16 * math.cos(a), 1), round(32 + 16 * math.sin(a), 1),
                  round(32 + 23 * math.cos(a), 1), round(32 + 23 * math.sin(a), 1))
    return g

def eye():
    return [('stroke', 'ellipse 32,32 24,14 0,360')] + circle(32, 32, 7)

def presenter():
    return rect(8, 10, 56, 42, 3) + line(32, 42, 32, 54) + line(20, 54, 44, 54)

def scanner():
    return (poly((16, 8), (8, 8), (8, 16)) + poly((48, 8), (56, 8), (56, 16)) + poly((8, 48), (8, 56), (16, 56))
            + poly((56, 48), (56, 56), (48, 56)) + line(14, 32, 50, 32))

def maximise():
    return rect(14, 14, 50, 50, 3)

def restore():
    return rect(12, 22, 42, 52, 3) + poly((22, 22), (22, 12), (52, 12), (52, 42), (42, 42))

def minimise():
    return line(14, 32, 50, 32)

def update():
    return line(32, 10, 32, 36) + arrowhead(32, 46, 90, 12) + line(12, 54, 52, 54)

def whiteboard():
    return rect(8, 10, 56, 46, 3) + line(20, 46, 14, 56) + line(44, 46, 50, 56) + line(16, 22, 40, 22) + \
        line(16, 32, 32, 32)

def compare():
    return rect(8, 12, 30, 52, 3) + rect(34, 12, 56, 52, 3)

def file_icon():
    return document()

def star():
    pts = []
    for k in range(10):
        r = 24 if k % 2 == 0 else 10
        a = math.radians(-90 + k * 36)
        pts.append((round(32 + r * math.cos(a), 1), round(32 + r * math.sin(a), 1)))
    return poly(*pts, closed=True)

def info():
    return circle(32, 32, 24) + line(32, 28, 32, 46) + fcircle(32, 19, 3)

def fail():
    return circle(32, 32, 24) + line(24, 24, 40, 40) + line(40, 24, 24, 40)

def check():
    return circle(32, 32, 24) + poly((21, 33), (29, 41), (44, 25))

def plus():
    return line(14, 32, 50, 32) + line(32, 14, 32, 50)

def minus():
    return line(14, 32, 50, 32)

def reset():
    return arc(32, 32, 18, 120, 420) + arrowhead(23, 16, 200)

def text_lines():
    return line(10, 16, 54, 16) + line(10, 28, 54, 28) + line(10, 40, 40, 40) + speaker_small()

def speaker_small():
    return fpoly((44, 44), (50, 44), (56, 38), (56, 58), (50, 52), (44, 52))

def bold_b():
    return poly((18, 10), (36, 10), (44, 16), (44, 24), (36, 31), (18, 31), closed=True) + \
        poly((18, 31), (38, 31), (46, 38), (46, 47), (38, 54), (18, 54), closed=True)

def italic_i():
    return line(26, 10, 48, 10) + line(16, 54, 38, 54) + line(37, 10, 27, 54)

def underline_u():
    return poly((18, 8), (18, 34), (24, 42), (40, 42), (46, 34), (46, 8)) + line(14, 54, 50, 54)

def text_colour():
    return poly((16, 44), (32, 8), (48, 44)) + line(22, 32, 42, 32) + [('fillc', RED, 'rectangle 10,50 54,58')]

def background_colour():
    return rect(10, 10, 54, 54, 6) + [('fillc', '#FFD600', 'roundrectangle 16,16 48,48 4,4')]

def no_background():
    return [('strokec', '#DEDEDE', 'rectangle 8,8 56,56'), ('strokec', RED, 'line 10,54 54,10')]


# --- the set ----------------------------------------------------------------

ICONS = {
    # tool bar and left side bar (dark bars)
    'btn_dongjie.png': (snowflake, WHITE), 'btn_duijiao.png': (focus, WHITE),
    'btn_suofang.png': (magnifier, WHITE), 'btn_xuanzhuan.png': (rotate, WHITE),
    'btn_jingxiang.png': (mirror_h, WHITE), 'btn_shuxing.png': (sliders, WHITE),
    'btn_paizhao.png': (camera, WHITE), 'btn_luxiang.png': (video, WHITE),
    'btn_pizhu_wenzi.png': (letter_t, WHITE), 'btn_pizhu_huabi.png': (pencil, WHITE),
    'btn_mubu.png': (curtain, WHITE), 'btn_other.png': (speaker, WHITE),
    # undo dialog
    'chexiao/chexiao1.png': (undo, WHITE), 'chexiao/huifu1.png': (redo, WHITE),
    'chexiao/clear1.png': (trash, WHITE),
    # comparison tiles
    'duibi/guanbi.png': (cross, WHITE), 'duibi/paizhao_1.png': (camera, WHITE),
    'duibi/paizhao_2.png': (camera, GREY), 'duibi/wenjian.png': (folder, WHITE),
    # pen widths and shapes (also cursors, so they carry a dark rim)
    'huabi/1.png': (lambda: dot(3), WHITE), 'huabi/2.png': (lambda: dot(5), WHITE),
    'huabi/3.png': (lambda: dot(8), WHITE), 'huabi/4.png': (lambda: dot(11), WHITE),
    'huabi/5.png': (lambda: dot(14), WHITE), 'huabi/bi.png': (pencil, WHITE),
    'huabi/xiangpicha.png': (eraser, WHITE), 'huabi/shixinyuan.png': (lambda: fcircle(32, 32, 20), WHITE),
    'huabi/kongxinyuan.png': (lambda: circle(32, 32, 20), WHITE),
    'huabi/shixinjuxing.png': (lambda: frect(12, 16, 52, 48), WHITE),
    'huabi/kongxinjuxing.png': (lambda: rect(12, 16, 52, 48), WHITE),
    'huabi/xian.png': (lambda: line(12, 52, 52, 12), WHITE),
    # present page panes (white buttons on a light pane)
    'present_left/btn_jingxiang_hor.png': (mirror_h, DARK),
    'present_left/btn_jingxiang_ver.png': (mirror_v, DARK),
    'present_left/btn_xuanzhuang_left.png': (lambda: rotate(False), DARK),
    'present_left/btn_xuanzhuang_right.png': (rotate, DARK),
    # recording control
    'record/bofang.png': (play, WHITE), 'record/zanting.png': (pause, WHITE),
    'record/tingzhi.png': (stop, WHITE), 'record/mai.png': (mic, WHITE),
    'record/mai2.png': (lambda: mic(True), GREY), 'record/zhuangtai.png': (status_dot, WHITE),
    # scan page left pane (light)
    'scan_left/chunzhijingxiang.png': (mirror_v, DARK), 'scan_left/shuipingjingxiang.png': (mirror_h, DARK),
    'scan_left/duijiao.png': (focus, DARK), 'scan_left/youzhuan.png': (rotate, DARK),
    'scan_left/zuozhuan.png': (lambda: rotate(False), DARK),
    # scan page right bar (light)
    'scan_right/code.png': (qr, DARK), 'scan_right/document.png': (document, DARK),
    'scan_right/open_link.png': (link, DARK), 'scan_right/snapshot.png': (camera, DARK),
    'scan_right/shang.png': (lambda: chevron(True), DARK), 'scan_right/xia.png': (lambda: chevron(False), DARK),
    # settings dialog (light): selected blue, unselected grey
    'settings/general_1.png': (sliders, BLUE), 'settings/general_2.png': (sliders, GREY),
    'settings/file_1.png': (file_icon, BLUE), 'settings/file_2.png': (file_icon, GREY),
    'settings/preferences_1.png': (star, BLUE), 'settings/preferences_2.png': (star, GREY),
    'settings/scan.png': (scanner, DARK), 'settings/videocap.png': (video, DARK),
    'settings/settings_path.png': (folder, DARK), 'settings/xiala.png': (lambda: chevron(False), DARK),
    # right side bar (dark)
    'side_right/baiban.png': (whiteboard, WHITE), 'side_right/duibi.png': (compare, WHITE),
    'side_right/shiping.png': (video, WHITE),
    # read-aloud dialog (light)
    'text_to_speech/+.png': (plus, DARK), 'text_to_speech/-.png': (minus, DARK),
    'text_to_speech/bofang.png': (play, DARK), 'text_to_speech/zanting.png': (pause, DARK),
    'text_to_speech/chongzhi.png': (reset, DARK), 'text_to_speech/close2.png': (cross, DARK),
    'text_to_speech/text_to_speech.png': (text_lines, DARK),
    # notices (light)
    'tishi/fail.png': (fail, RED), 'tishi/guanbi.png': (cross, DARK), 'tishi/tubiao.png': (check, BLUE),
    'tishi/wenjianjia .png': (folder, DARK),
    # top bar (dark): tab 1 = current page, 2 = the other
    'top_bar/settings.png': (gear, WHITE), 'top_bar/hide.png': (eye, WHITE),
    'top_bar/present1.png': (presenter, WHITE), 'top_bar/present2.png': (presenter, GREY),
    'top_bar/scan1.png': (scanner, WHITE), 'top_bar/scan2.png': (scanner, GREY),
    'top_bar/zuixiaohua.png': (minimise, WHITE), 'top_bar/bianda.png': (maximise, WHITE),
    'top_bar/bianxiao.png': (restore, WHITE), 'top_bar/guanbi.png': (cross, WHITE),
    'top_bar/update.png': (update, WHITE),
    # text tool pop-up (dark)
    'wenzi/jia.png': (plus, WHITE), 'wenzi/jian.png': (minus, WHITE), 'wenzi/jiacu.png': (bold_b, WHITE),
    'wenzi/xieti.png': (italic_i, WHITE), 'wenzi/xiahuaxian.png': (underline_u, WHITE),
    'wenzi/yanse.png': (text_colour, WHITE), 'wenzi/beijingse.png': (background_colour, WHITE),
    'wubeijing.png': (no_background, WHITE),
}
RIMMED = {k for k in ICONS if k.startswith('huabi/')}
SCALE = 4  # drawn large, then reduced, for smooth edges


def draw_args(glyph, colour, width, rim=False):
    args = []
    for item in glyph:
        kind, prim = item[0], item[-1]
        if kind in ('strokec', 'fillc'):
            c = item[1]
            kind = kind[:-1]
        else:
            c = colour
        w = (width + 3) if rim else width
        c = DARK if rim else c
        if kind == 'stroke':
            args += ['-fill', 'none', '-stroke', c, '-strokewidth', str(w * SCALE)]
        else:
            args += ['-fill', c, '-stroke', DARK if rim else 'none', '-strokewidth', str((3 if rim else 0) * SCALE)]
        args += ['-draw', scale_prim(prim)]
    return args


def scale_prim(prim):
    out = []
    for tok in prim.split(' '):
        if ',' in tok:
            out.append(','.join(str(round(float(v) * SCALE, 1)) for v in tok.split(',')))
        else:
            out.append(tok)
    return ' '.join(out)


def render(name, glyph, colour, size=64):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    big = 64 * SCALE
    args = ['convert', '-size', f'{big}x{big}', 'xc:none']
    args += ['-draw', 'stroke-linecap round stroke-linejoin round']
    if name in RIMMED:
        args += draw_args(glyph, colour, 4, rim=True)
    args += draw_args(glyph, colour, 4)
    args += ['-resize', f'{size}x{size}', f'PNG32:{path}']
    subprocess.run(args, check=True)


def render_switch(name, on):
    """56 x 28 switch: blue with the knob right when on, grey with it left when off."""
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s = 4
    w, h = 56 * s, 28 * s
    colour = BLUE if on else '#B7B7B7'
    kx = (56 - 14) * s if on else 14 * s
    subprocess.run(['convert', '-size', f'{w}x{h}', 'xc:none',
                    '-fill', colour, '-draw', f'roundrectangle 0,0 {w - 1},{h - 1} {h // 2},{h // 2}',
                    '-fill', WHITE, '-draw', f'circle {kx},{h // 2} {kx + 11 * s},{h // 2}',
                    '-resize', '112x56', f'PNG32:{path}'], check=True)


def render_spinner(name):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = []
    for k in range(8):
        frame = f'/tmp/spinner_{os.getpid()}_{k}.png'
        args = ['convert', '-size', '256x256', 'xc:none', '-draw', 'stroke-linecap round']
        for tag, prim in spinner_frame(k):
            level = int(tag[4:])
            shade = 255 - level * 24
            args += ['-fill', 'none', '-stroke', f'rgb({shade},{shade},{shade})', '-strokewidth', '24',
                     '-draw', scale_prim(prim)]
        args += ['-resize', '64x64', frame]
        subprocess.run(args, check=True)
        frames.append(frame)
    subprocess.run(['convert', '-delay', '10', '-loop', '0', '-dispose', 'Background'] + frames + [path], check=True)
    for f in frames:
        os.remove(f)


def render_splash(name):
    path = os.path.join(ROOT, name)
    subprocess.run(['convert', '-size', '640x400', 'xc:#231F20',
                    '-fill', '#309DBC', '-draw', 'rectangle 0,392 640,400',
                    '-fill', 'none', '-stroke', WHITE, '-strokewidth', '6',
                    '-draw', 'roundrectangle 250,90 390,190 10,10',
                    '-draw', 'line 320,190 320,230', '-draw', 'line 280,230 360,230',
                    '-draw', 'circle 320,140 340,140',
                    '-stroke', 'none', '-fill', WHITE, '-font', 'DejaVu-Sans-Bold', '-pointsize', '40',
                    '-gravity', 'north', '-annotate', '+0+260', 'Tavrenix',
                    '-fill', '#B7B7B7', '-font', 'DejaVu-Sans', '-pointsize', '18',
                    '-annotate', '+0+318', 'Loading...', f'PNG24:{path}'], check=True)


def main():
    only = set(sys.argv[1:])
    for name, (glyph_fn, colour) in ICONS.items():
        if not only or name in only:
            render(name, glyph_fn(), colour)
    # Named files only, when names are given: the others stay as they are.
    for name, on in (('scan_left/kai.png', True), ('scan_left/guan.png', False),
                     ('scan_right/kai.png', True), ('scan_right/guan.png', False)):
        if not only or name in only:
            render_switch(name, on)
    if not only or 'ocr/loading.gif' in only:
        render_spinner('ocr/loading.gif')
    if not only or 'software_loading.png' in only:
        render_splash('software_loading.png')


if __name__ == '__main__':
    main()
