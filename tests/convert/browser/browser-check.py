#!/usr/bin/python3
"""A real browser reads what the copy entries give.

For each picture, headless Chromium loads a page made of the copied HTML
snippet and of an element styled with the copied CSS declaration, draws both
pictures into a canvas and compares them pixel for pixel with the same file
loaded from its own bytes (handed to the page as a blob, so no text of ours
is involved), and checks that the <img>'s natural size equals its width and
height. Chromium runs with a fresh profile and nothing that reaches the
network.

    browser-check.py COPY_FORMS PICTURE...
"""
import fcntl
import json
import mimetypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><style>{styles}</style></head>
<body>{elements}
<script>
const pictures = {pictures};
async function drawn(source) {{
  const image = new Image();
  image.src = source;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return {{width: canvas.width, height: canvas.height,
           pixels: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)}};
}}
function same(a, b) {{
  return a.width === b.width && a.height === b.height &&
         a.pixels.length === b.pixels.length && a.pixels.every((v, i) => v === b.pixels[i]);
}}
async function check(picture, i) {{
  try {{
    const bytes = new Uint8Array(picture.bytes);
    const expected = await drawn(URL.createObjectURL(new Blob([bytes], {{type: picture.type}})));
    const tag = document.querySelector('#html' + i + ' img');
    await tag.decode();
    const background = getComputedStyle(document.getElementById('css' + i)).backgroundImage;
    const url = /^url\\("(.*)"\\)$/s.exec(background);
    return {{
      html: same(await drawn(tag.currentSrc), expected),
      css: url !== null && same(await drawn(url[1]), expected),
      natural: [tag.naturalWidth, tag.naturalHeight],
      declared: [Number(tag.getAttribute('width')), Number(tag.getAttribute('height'))],
    }};
  }} catch (error) {{
    return {{error: String(error)}};
  }}
}}
window.results = (async () => {{
  const results = [];
  for (let i = 0; i < pictures.length; ++i) results.push(await check(pictures[i], i));
  return JSON.stringify(results);
}})();
</script></body></html>
"""


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("no chromium on PATH")


def page_of(copy_forms, pictures):
    styles, elements, data = [], [], []
    for i, picture in enumerate(pictures):
        uri, css, html = subprocess.run([copy_forms, picture], check=True, capture_output=True,
                                        text=True).stdout.splitlines()
        print(f"{os.path.basename(picture)}: {uri[:48]}...")
        styles.append(f"#css{i} {{ width: 1px; height: 1px; {css} }}")
        elements.append(f'<div id="html{i}">{html}</div><div id="css{i}"></div>')
        with open(picture, "rb") as f:
            data.append({"bytes": list(f.read()),
                         "type": mimetypes.guess_type(picture)[0] or "application/octet-stream"})
    return PAGE.format(styles="\n".join(styles), elements="\n".join(elements),
                       pictures=json.dumps(data))


class DevTools:
    """Chromium's DevTools protocol over the pipe it opens on fds 3 and 4:
    JSON messages, each ended by a NUL."""

    def __init__(self, command):
        # Kept above the low numbers, which the child's ends take.
        def high(fd):
            moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
            os.close(fd)
            return moved
        theirs_in, ours_out = map(high, os.pipe())
        ours_in, theirs_out = map(high, os.pipe())
        os.dup2(theirs_in, 3)
        os.dup2(theirs_out, 4)
        self.process = subprocess.Popen(command, pass_fds=(3, 4), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        for fd in (theirs_in, theirs_out, 3, 4):
            os.close(fd)
        self.reader = os.fdopen(ours_in, "rb")
        self.writer = os.fdopen(ours_out, "wb")
        self.next_id = 0
        self.pending = b""

    def call(self, method, session=None, **params):
        answer = self.send(method, session, **params)
        if "error" in answer:
            sys.exit(f"FAILED: {method}: {answer['error']}")
        return answer["result"]

    def send(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.writer.write(json.dumps(message).encode() + b"\0")
        self.writer.flush()
        while True:
            while b"\0" not in self.pending:
                chunk = self.reader.read1(1 << 16)
                if not chunk:
                    sys.exit(f"FAILED: Chromium closed the pipe during {method}")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                return answer

    def close(self):
        try:
            self.call("Browser.close")
        finally:
            self.process.wait(timeout=30)


def results_of(browser, page, work):
    profile = tempfile.mkdtemp(dir=work)
    command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--remote-debugging-pipe", "file://" + page]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    tools = DevTools(command)
    try:
        targets = tools.call("Target.getTargets")["targetInfos"]
        target = next(t["targetId"] for t in targets if t["type"] == "page")
        session = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        # The page may still be on its way, its script not yet run: ask again
        # until its promise exists in the page itself.
        for _ in range(600):
            answer = tools.send("Runtime.evaluate", session, awaitPromise=True, returnByValue=True,
                                expression="location.protocol === 'file:' && window.results ? "
                                           "window.results : null")
            if "error" not in answer and answer["result"]["result"].get("value") is not None:
                break
            time.sleep(0.1)
        else:
            sys.exit("FAILED: the page gave no result")
        waited = answer["result"]
    finally:
        tools.close()
    if "exceptionDetails" in waited:
        sys.exit(f"FAILED: {waited['exceptionDetails']}")
    return json.loads(waited["result"]["value"])


def problems_of(result):
    if "error" in result:
        return [result["error"]]
    problems = []
    if not result["html"]:
        problems.append("the <img> shows other pixels than the file")
    if not result["css"]:
        problems.append("the CSS background shows other pixels than the file")
    if result["natural"] != result["declared"]:
        problems.append(f"natural size {result['natural']}, declared {result['declared']}")
    return problems


def main():
    copy_forms, pictures = sys.argv[1], sys.argv[2:]
    browser = chromium()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(page_of(copy_forms, pictures))
        results = results_of(browser, page, work)
    failed = False
    for picture, result in zip(pictures, results):
        problems = problems_of(result)
        failed |= bool(problems)
        print(f"{os.path.basename(picture)}: natural size {result.get('natural')}: "
              + ("; ".join(problems) if problems else "same pixels in the <img> and the CSS"))
    sys.exit(1 if failed or len(results) != len(pictures) else 0)


if __name__ == "__main__":
    main()
