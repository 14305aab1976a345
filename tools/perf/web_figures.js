// The web build's figures for tools/perf-report, measured in Debian's
// headless chromium through playwright-core (the browser tests' driver):
//   node web_figures.js URL [seconds]
// prints: the time from navigation to the first painted frame (median of 5
// loads), the CPU of all of the browser's processes while the prompt waits,
// and the key-to-canvas latency of 50 keys at the prompt.
"use strict";
const fs = require("fs");
const path = require("path");
const { chromium } = require(path.join(__dirname, "../../tests/web/driver/node_modules/playwright-core"));

const url = process.argv[2];
const seconds = Number(process.argv[3] || 10);
const FLAGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"];
const TICKS = 100;  // clock ticks a second of /proc/PID/stat (USER_HZ)

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor(v.length * p))];
}

// Every process below pid (the browser's), with pid itself.
function tree(root) {
  const parents = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch (e) { /* ended meanwhile */ }
  }
  const out = [root];
  for (let i = 0; i < out.length; i++) for (const [pid, parent] of parents) if (parent === out[i]) out.push(pid);
  return out;
}

// utime + stime of each process, in ticks, by the kind chromium gives it
// (--type=renderer, gpu-process, ...; "browser" for the first).
function cpuTicks(pids) {
  const kinds = {};
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"));
      const kind = type ? type[1] : "browser";
      kinds[kind] = (kinds[kind] || 0) + Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* ended meanwhile */ }
  }
  return kinds;
}

// The page's time of each frame it paints, and of each key, for the latency.
function instrument() {
  window.perfKeys = [];
  window.perfPaints = [];
  window.addEventListener("keydown", () => window.perfKeys.push(performance.now()), true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let previous = null;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
    put.call(this, image, x, y);
    // A paint that changed anything outside row 2 (the countdown's): the
    // echo of a key at the prompt.
    const words = new Uint32Array(image.data.buffer);
    const width = image.width, skipFrom = 16 * width, skipTo = 32 * width;
    let changed = previous === null;
    for (let i = 0; !changed && i < words.length; i++) {
      if (i === skipFrom) i = skipTo;
      if (words[i] !== previous[i]) changed = true;
    }
    if (changed) window.perfPaints.push(performance.now());
    previous = Uint32Array.from(words);
  };
}

(async () => {
  const browser = await chromium.launchServer({ executablePath: "/usr/bin/chromium", args: FLAGS, headless: true });
  const client = await chromium.connect(browser.wsEndpoint());
  const browserPid = browser.process().pid;

  // Start-up waits for the next calendar second, so the first frame's time
  // depends on where in a second the page was opened. Loads started one
  // after the other would all start at about the same point of the second;
  // these start at five points spread over it (0, 200, ... 800 ms past a
  // second), as players' loads are.
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const page = await client.newPage();
    await new Promise((done) => setTimeout(done, (i * 200 - (Date.now() % 1000) + 1000) % 1000));
    await page.goto(url);
    await page.waitForFunction(() => window.tolPage.firstFrameMs > 0, null, { polling: 20, timeout: 120000 });
    firsts.push(await page.evaluate(() => window.tolPage.firstFrameMs));
    await page.close();
  }
  console.log(`  navigation to the first frame: median ${median(firsts).toFixed(0)} ms of 5 loads started at ` +
              `five points of a second ` +
              `(${firsts.map((t) => t.toFixed(0)).join(", ")}) (budget 1500 ms)`);

  const page = await client.newPage();
  await page.addInitScript(instrument);
  await page.goto(url);
  await page.click("#screen");
  // The introduction, then the prompt with its countdown.
  await page.waitForFunction(() => window.tolPage.frames > 0, null, { polling: 20, timeout: 120000 });
  await page.waitForTimeout(1500);
  await page.keyboard.press("Space");
  await page.waitForTimeout(3000);

  const pids = tree(browserPid);
  const before = cpuTicks(pids);
  await page.waitForTimeout(seconds * 1000);
  const after = cpuTicks(pids);
  const percent = (ticks) => (100 * ticks / TICKS / seconds).toFixed(1);
  let used = 0;
  const parts = [];
  for (const kind of Object.keys(after)) {
    const ticks = after[kind] - (before[kind] || 0);
    used += ticks;
    parts.push(`${kind} ${percent(ticks)}`);
  }
  console.log(`  CPU of all ${pids.length} browser processes while the prompt waits: ` +
              `${percent(used)} % of a core over ${seconds} s (${parts.join(", ")})`);

  const latencies = [];
  for (let i = 0; i < 50; i++) {
    const paints = await page.evaluate(() => window.perfPaints.length);
    await page.keyboard.press(i % 2 === 0 ? "a" : "Backspace");
    await page.waitForFunction((n) => window.perfPaints.length > n, paints, { polling: 5, timeout: 120000 });
    const [key, paint] = await page.evaluate(() => [window.perfKeys[window.perfKeys.length - 1],
                                                    window.perfPaints[window.perfPaints.length - 1]]);
    latencies.push(paint - key);
    await page.waitForTimeout(100 + (i % 7) * 13);  // spread over the editor's passes
  }
  console.log(`  key-to-canvas latency at the prompt, 50 keys: median ${median(latencies).toFixed(0)} ms, ` +
              `95th percentile ${percentile(latencies, 0.95).toFixed(0)} ms (from the page's keydown to the ` +
              `putImageData that shows the echo)`);
  await client.close();
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
