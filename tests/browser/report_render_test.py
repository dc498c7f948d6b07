#!/usr/bin/env python3
"""The report in a real browser: simplex-batch --report writes the pages of a small table of
problems (optimal, unbounded and empty in the plane, a 5 x 8 problem, an LP file); headless
Chromium prints each to PNG at 1280 px, and the test checks that the picture shows the region's
fill and the path (or the ray, or the conflicting constraints) inside the picture's box, that
the page does not overflow horizontally, that no label of the picture meets a line or another
label (the boxes of its letters as laid out), and that the HTML validator finds no error. On
paper: laid out at the width of A4 within its margins under the print rules, no table or other
box is wider than the page and none scrolls; printed to PDF, the 2-variable pages take at most 4
pages (pdfinfo counts them).

Usage: report_render_test.py SIMPLEX_BATCH CHROMIUM TIDY PDFINFO
"""

import concurrent.futures
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import count_colour, read_png  # noqa: E402

# The picture's colours (report/report.cpp).
REGION = (0x4a, 0x90, 0xc8)
PATH = (0x5b, 0x0e, 0x91)
OPTIMUM = (0x7a, 0x00, 0x00)
CONFLICT = (0xa3, 0x47, 0x00)
WIDTH = 1280

PROBLEMS = {
    # min -3 x1 - 2 x2, x1 + x2 <= 4, x1 + 3 x2 <= 6: the optimum (4, 0) after two exchanges.
    'optimal.txt': '2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n',
    # min -x1 - x2, x1 - x2 <= 1, -2 x1 + x2 <= 2: unbounded along (1, 2).
    'unbounded.txt': '2 4\n1 -1 1 0 1\n-2 1 0 1 2\n-1 -1 0 0\n',
    # x1 + x2 <= 1 and x1 + x2 >= 3.
    'empty.txt': '2 4\n1 1 1 0 1\n-1 -1 0 1 -3\n0 0 0 0\n',
    # 5 equations, 8 variables: three products on five resources with their slacks.
    'five.txt': ('5 8\n'
                 '1 2 1 1 0 0 0 0 10\n'
                 '3 1 2 0 1 0 0 0 15\n'
                 '2 3 1 0 0 1 0 0 12\n'
                 '1 1 3 0 0 0 1 0 9\n'
                 '4 1 1 0 0 0 0 1 16\n'
                 '-5 -4 -3 0 0 0 0 0\n'),
    # The first problem as written in the CPLEX LP format.
    'written.lp': ('\\ Two products\nMaximize\n obj: 3 x + 2 y\nSubject To\n'
                   ' stock: x + y <= 4\n hours: x + 3 y <= 6\nEnd\n'),
    # Seven constraints crowding the plane, long names and values in the millions.
    'crowded.lp': ('Maximize\n gewinn: 3 Schrauben + 2 Muttern\nSubject To\n'
                   ' lager: Schrauben + Muttern <= 4000000\n'
                   ' stunden: Schrauben + 3 Muttern <= 6000000\n'
                   ' maschine: 2 Schrauben + Muttern <= 7000000\n'
                   ' band: Schrauben - Muttern <= 2500000\n'
                   ' kunde: Schrauben >= 100000\n'
                   ' vertrag: Muttern >= 200000\n'
                   ' mischung: Schrauben + Muttern >= 300000\nEnd\n'),
    # A tableau of 14 equations and 28 columns in decimals: wide on screen and on paper.
    'wide.txt': '14 28\n' + ''.join(
        ' '.join('3' if j in (i, i + 14) else '0' for j in range(28)) + ' 1\n' for i in range(14))
                + ' '.join('-1' if j < 14 else '0' for j in range(28)) + '\n',
}

# What each page's picture must show inside the picture's box (colour, least pixel count), and
# what it must not show at all.
EXPECTED = {
    'optimal.txt': ([(REGION, 5000), (PATH, 100), (OPTIMUM, 40)], []),
    'unbounded.txt': ([(REGION, 5000), (OPTIMUM, 100)], []),
    'empty.txt': ([(CONFLICT, 300)], [REGION]),
    'five.txt': ([], []),
    'written.lp': ([(REGION, 5000), (PATH, 100), (OPTIMUM, 40)], []),
    'crowded.lp': ([(REGION, 5000), (OPTIMUM, 40)], []),
    'wide.txt': ([], []),
}

# The pages of a problem with two free variables, printed on A4: at most this many sheets.
MOST_PAGES = {'optimal.txt': 4, 'unbounded.txt': 4, 'empty.txt': 4, 'written.lp': 4}
# The printable width of A4 within the page's 15 mm margins, in CSS pixels.
PRINT_WIDTH = 680

# Measures the page as laid out: its scroll width and the picture's box, written into the DOM
# that --dump-dom prints. Added to a copy of the page only; the report itself has no script.
MEASURE = ('<script>addEventListener("load", () => {'
           'const e = document.documentElement; const s = document.querySelector("svg");'
           'const r = s ? s.getBoundingClientRect() : null;'
           'document.body.setAttribute("data-measure", JSON.stringify({'
           'scroll: e.scrollWidth, client: e.clientWidth, pivots: '
           'document.querySelectorAll("td.pivot").length,'
           'svg: r ? [r.left + scrollX, r.top + scrollY, r.right + scrollX, r.bottom + scrollY]'
           ' : null, overlaps: s ? overlaps(s) : [], wide: wide()}));});'
           # The picture's labels against its lines and against each other, in its own units.
           'function overlaps(s) {'
           'const texts = [...s.querySelectorAll("text")].map(t => [t.textContent, t.getBBox()]);'
           'const segs = [];'
           'for (const l of s.querySelectorAll("line")) segs.push([+l.getAttribute("x1"),'
           ' +l.getAttribute("y1"), +l.getAttribute("x2"), +l.getAttribute("y2")]);'
           'for (const p of s.querySelectorAll("polyline")) { const q = p.points;'
           ' for (let k = 1; k < q.numberOfItems; ++k) segs.push([q.getItem(k - 1).x,'
           ' q.getItem(k - 1).y, q.getItem(k).x, q.getItem(k).y]); }'
           'const found = [];'
           'const meets = (g, b) => { let t0 = 0, t1 = 1; const dx = g[2] - g[0], dy = g[3] - g[1];'
           ' const p = [-dx, dx, -dy, dy], q = [g[0] - b.x, b.x + b.width - g[0], g[1] - b.y,'
           ' b.y + b.height - g[1]];'
           ' for (let k = 0; k < 4; ++k) { if (p[k] === 0) { if (q[k] < 0) return false; continue; }'
           ' const t = q[k] / p[k]; if (p[k] < 0) t0 = Math.max(t0, t); else t1 = Math.min(t1, t);'
           ' if (t0 > t1) return false; } return true; };'
           'for (const [name, b] of texts) for (const g of segs)'
           ' if (meets(g, b)) found.push(name + " / line " + g.map(v => v.toFixed(1)).join(","));'
           'for (let i = 0; i < texts.length; ++i) for (let j = i + 1; j < texts.length; ++j) {'
           ' const a = texts[i][1], b = texts[j][1];'
           ' if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&'
           ' b.y < a.y + a.height) found.push(texts[i][0] + " / " + texts[j][0]); }'
           'return found; }'
           # Boxes wider than the page or scrolling: what paper would cut.
           'function wide() { const limit = document.body.getBoundingClientRect().right + 0.5;'
           'const found = [];'
           'for (const e of document.body.querySelectorAll("*")) {'
           ' const r = e.getBoundingClientRect();'
           ' if (r.right > limit || e.scrollWidth > e.clientWidth + 1 && e.clientWidth > 0 &&'
           ' getComputedStyle(e).overflowX !== "visible")'
           ' found.push(e.tagName + (e.className ? "." + e.className : "") + " " +'
           ' Math.round(r.right) + "/" + e.scrollWidth); if (found.length > 5) break; }'
           'return found; }'
           '</script>')


def chromium(browser, profile, args, timeout=90):
    command = [browser, '--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars',
               '--force-device-scale-factor=1', '--no-first-run', '--user-data-dir=' + profile]
    result = subprocess.run(command + args, capture_output=True, timeout=timeout, text=True)
    return result


def measure_page(work, browser, profile, name, text, width):
    """The page laid out at `width`, measured by MEASURE; a message when it cannot be."""
    measured = os.path.join(work, '%s.%d.measure.html' % (name, width))
    with open(measured, 'w', encoding='utf-8') as out:
        out.write(text.replace('</body>', MEASURE + '</body>'))
    dumped = chromium(browser, profile, ['--window-size=%d,1000' % width,
                                         '--virtual-time-budget=5000', '--dump-dom',
                                         'file://' + measured])
    found = re.search(r'data-measure="([^"]*)"', dumped.stdout)
    if not found:
        return None, '%s: no measurement (exit %d): %s' % (name, dumped.returncode,
                                                          dumped.stderr[-2000:])
    return json.loads(html.unescape(found.group(1))), None


def check_paper(work, browser, profile, pdfinfo, name, text):
    """The failures of the page on paper."""
    failures = []
    # The print rules as the screen's at the width of the printed page.
    printed = text.replace('@media print{', '@media all{')
    measure, failure = measure_page(work, browser, profile, name + '.print', printed, PRINT_WIDTH)
    if failure:
        return [failure]
    if measure['scroll'] > measure['client'] or measure['wide']:
        failures.append('%s: on paper wider than the page: %d px of %d; %s' %
                        (name, measure['scroll'], measure['client'], measure['wide']))
    if name in MOST_PAGES:
        pdf = os.path.join(work, name + '.pdf')
        made = chromium(browser, profile, ['--no-pdf-header-footer', '--print-to-pdf=' + pdf,
                                           'file://' + os.path.join(work, 'pages',
                                                                    name + '.html')])
        if not os.path.exists(pdf):
            return failures + ['%s: no PDF (exit %d): %s' % (name, made.returncode,
                                                            made.stderr[-2000:])]
        info = subprocess.run([pdfinfo, pdf], capture_output=True, text=True, timeout=60)
        pages = re.search(r'^Pages:\s+(\d+)', info.stdout, re.M)
        size = re.search(r'^Page size:\s+([\d.]+) x ([\d.]+) pts', info.stdout, re.M)
        if not pages or not size:
            return failures + ['%s: pdfinfo: %s' % (name, info.stdout + info.stderr)]
        if int(pages.group(1)) > MOST_PAGES[name]:
            failures.append('%s: %s pages on paper, at most %d expected' %
                            (name, pages.group(1), MOST_PAGES[name]))
        # A4: 595 x 842 points.
        if abs(float(size.group(1)) - 595) > 2 or abs(float(size.group(2)) - 842) > 2:
            failures.append('%s: printed on %s x %s pt, not A4' % (name, size.group(1),
                                                                   size.group(2)))
    return failures


def check_page(work, browser, tidy, pdfinfo, name, expected):
    """The failures of one page."""
    present, absent = expected
    failures = []
    pages = os.path.join(work, 'pages')
    profile = os.path.join(work, 'profile-' + name)
    page = os.path.join(pages, name + '.html')
    if not os.path.exists(page):
        failures.append(name + ': no report')
        return failures
    # The validator: an error fails, and so does a warning.
    checked = subprocess.run([tidy, '-errors', '-quiet', '-utf8', page],
                             capture_output=True, text=True, timeout=60)
    if checked.returncode != 0:
        failures.append('%s: tidy (exit %d):\n%s' % (name, checked.returncode,
                                                     checked.stderr))
    # The layout at 1280 px.
    with open(page, encoding='utf-8') as source:
        text = source.read()
    failures += check_paper(work, browser, profile, pdfinfo, name, text)
    measure, failure = measure_page(work, browser, profile, name, text, WIDTH)
    if failure:
        return failures + [failure]
    if measure['scroll'] > measure['client'] or measure['client'] != WIDTH:
        failures.append('%s: the page is %d px wide in a window of %d px' %
                        (name, measure['scroll'], measure['client']))
    # On the screen a wide table fits the window (no box of its own to scroll).
    if measure['wide']:
        failures.append('%s: boxes wider than the page at %d px: %s' %
                        (name, WIDTH, measure['wide']))
    for overlap in measure['overlaps']:
        failures.append('%s: in the picture %s overlap' % (name, overlap))
    if name == 'five.txt' and measure['pivots'] < 3:
        failures.append('five.txt: %d pivot elements marked' % measure['pivots'])
    box = measure['svg']
    if not present:
        if box is not None:
            failures.append(name + ': a picture where none belongs')
        return failures
    if box is None:
        failures.append(name + ': no picture')
        return failures
    box = [int(round(v)) for v in box]
    # The page down to the picture's lower edge, as the browser paints it.
    shot = os.path.join(work, name + '.png')
    painted = chromium(browser, profile, ['--window-size=%d,%d' % (WIDTH, box[3] + 20),
                                          '--screenshot=' + shot, 'file://' + page])
    if not os.path.exists(shot):
        failures.append('%s: no screenshot (exit %d): %s' %
                        (name, painted.returncode, painted.stderr[-2000:]))
        return failures
    image = read_png(shot)
    for colour, least in present:
        count = count_colour(image, colour, box)
        if count < least:
            failures.append('%s: %d pixels of #%02x%02x%02x in the picture, at least %d '
                            'expected' % ((name, count) + colour + (least,)))
    for colour in absent:
        count = count_colour(image, colour, (0, 0, image[0], image[1]))
        if count > 0:
            failures.append('%s: %d pixels of #%02x%02x%02x, none expected' %
                            ((name, count) + colour))
    return failures


def main():
    batch, browser, tidy, pdfinfo = sys.argv[1:5]
    failures = []
    work = tempfile.mkdtemp(prefix='report-render-')
    try:
        pages = os.path.join(work, 'pages')
        logs = os.path.join(work, 'logs')
        os.mkdir(pages)
        os.mkdir(logs)
        for name, text in PROBLEMS.items():
            with open(os.path.join(work, name), 'w', encoding='utf-8') as out:
                out.write(text)
        run = subprocess.run([batch, '--report', pages, '--log-dir', logs] + list(PROBLEMS),
                             cwd=work, capture_output=True, timeout=120,
                             env=dict(os.environ, LC_ALL='C'))
        if run.returncode != 0:
            failures.append('simplex-batch: exit %d: %s' % (run.returncode, run.stderr))
        # The pages side by side: Chromium's start is mostly waiting.
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            for found in pool.map(lambda item: check_page(work, browser, tidy, pdfinfo, *item),
                                  EXPECTED.items()):
                failures += found
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print('FAIL: ' + failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
