#!/usr/bin/env python3
"""The report in a real browser: simplex-batch --report writes the pages of a small table of
problems (optimal, unbounded and empty in the plane, a 5 x 8 problem, an LP file); headless
Chromium prints each to PNG at 1280 px, and the test checks that the picture shows the region's
fill and the path (or the ray, or the conflicting constraints) inside the picture's box, that
the page does not overflow horizontally, and that the HTML validator finds no error.

Usage: report_render_test.py SIMPLEX_BATCH CHROMIUM TIDY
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
}

# What each page's picture must show inside the picture's box (colour, least pixel count), and
# what it must not show at all.
EXPECTED = {
    'optimal.txt': ([(REGION, 5000), (PATH, 100), (OPTIMUM, 40)], []),
    'unbounded.txt': ([(REGION, 5000), (OPTIMUM, 100)], []),
    'empty.txt': ([(CONFLICT, 300)], [REGION]),
    'five.txt': ([], []),
    'written.lp': ([(REGION, 5000), (PATH, 100), (OPTIMUM, 40)], []),
}

# Measures the page as laid out: its scroll width and the picture's box, written into the DOM
# that --dump-dom prints. Added to a copy of the page only; the report itself has no script.
MEASURE = ('<script>addEventListener("load", () => {'
           'const e = document.documentElement; const s = document.querySelector("svg");'
           'const r = s ? s.getBoundingClientRect() : null;'
           'document.body.setAttribute("data-measure", JSON.stringify({'
           'scroll: e.scrollWidth, client: e.clientWidth, pivots: '
           'document.querySelectorAll("td.pivot").length,'
           'svg: r ? [r.left + scrollX, r.top + scrollY, r.right + scrollX, r.bottom + scrollY]'
           ' : null}));});</script>')


def chromium(browser, profile, args, timeout=90):
    command = [browser, '--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars',
               '--force-device-scale-factor=1', '--no-first-run', '--user-data-dir=' + profile]
    result = subprocess.run(command + args, capture_output=True, timeout=timeout, text=True)
    return result


def check_page(work, browser, tidy, name, expected):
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
    measured = os.path.join(work, name + '.measure.html')
    with open(measured, 'w', encoding='utf-8') as out:
        out.write(text.replace('</body>', MEASURE + '</body>'))
    dumped = chromium(browser, profile, ['--window-size=%d,1000' % WIDTH,
                                         '--virtual-time-budget=5000', '--dump-dom',
                                         'file://' + measured])
    found = re.search(r'data-measure="([^"]*)"', dumped.stdout)
    if not found:
        failures.append('%s: no measurement (exit %d): %s' %
                        (name, dumped.returncode, dumped.stderr[-2000:]))
        return failures
    measure = json.loads(html.unescape(found.group(1)))
    if measure['scroll'] > measure['client'] or measure['client'] != WIDTH:
        failures.append('%s: the page is %d px wide in a window of %d px' %
                        (name, measure['scroll'], measure['client']))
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
    batch, browser, tidy = sys.argv[1:4]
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
            for found in pool.map(lambda item: check_page(work, browser, tidy, *item),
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
