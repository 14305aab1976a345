// The browser tests' driver: Debian's headless chromium through
// playwright-core. It reads one command a line (JSON) on standard input and
// answers each with one line of JSON on standard output:
//   {"op":"open","url":...,"clockRate":N,"phone":true}  a new page (clockRate: the game's clocks N
//                               times faster; phone: a 390x844 touch screen of a phone, where
//                               the page is tapped rather than clicked)
//   {"op":"screen","path":...}  the canvas's RGBA bytes into the file; answers its width and
//                               height and the number of pixels that are not opaque
//   {"op":"state"}              the page's state, title, status line and open dialog
//   {"op":"type","text":...}    characters, as keydown/keyup pairs
//   {"op":"insertText","text":...}  characters as a phone's keyboard gives them: input events alone
//   {"op":"tap","selector":...} a tap on the element
//   {"op":"press","key":...}    one key (Playwright's names: "Enter", "Backspace", "Control+Pause")
//   {"op":"click","text":...}   the dialog button with that label
//   {"op":"evaluate","expression":...}  the value of a JavaScript expression in the page, as "value"
//   {"op":"reload"}             loads the page again
//   {"op":"console"}            every console error or warning and uncaught exception so far
//   {"op":"quit"}
"use strict";
const fs = require("fs");
const readline = require("readline");
const { chromium } = require("playwright-core");

const CHROMIUM_FLAGS = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

let browser = null;
let page = null;
const problems = [];

function watch(target, where) {
  target.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") problems.push(`${where} ${m.type()}: ${m.text()}`);
  });
}

async function open(command) {
  if (browser === null) {
    browser = await chromium.launch({
      executablePath: process.env.TOL_CHROMIUM || "/usr/bin/chromium",
      args: CHROMIUM_FLAGS,
      headless: true,
    });
  }
  if (page !== null) await page.context().close();
  const context = await browser.newContext(command.phone
    ? { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
    : { viewport: { width: 1280, height: 1024 } });
  page = await context.newPage();
  watch(page, "page");
  page.on("worker", (w) => watch(w, "worker"));
  page.on("pageerror", (e) => problems.push(`page exception: ${e.message}`));
  page.on("crash", () => problems.push("page crashed"));
  if (command.clockRate) await page.addInitScript((rate) => { window.tolTestClockRate = rate; }, command.clockRate);
  // serve-web prints its address once it listens; a first connection that is
  // refused all the same (seen once on a loaded machine) is tried again, a
  // bounded number of times, before the page counts as not opened.
  for (let tries = 1; ; ++tries) {
    try {
      await page.goto(command.url);
      break;
    } catch (e) {
      if (tries >= 20 || !String(e.message).includes("ERR_CONNECTION_REFUSED")) throw e;
      process.stderr.write(`driver: ${command.url} refused the connection (try ${tries})\n`);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
  // A player clicks (or taps) the screen to give it the keys. A message box
  // the program opened at once covers the screen and has the focus already:
  // then the click is not needed, and one still waiting for the screen is let go.
  let boxOpened = false;
  const box = page.waitForSelector("dialog[open]", { timeout: 0 }).then(() => { boxOpened = true; }, () => {});
  const touch = command.phone ? page.tap("#screen") : page.click("#screen");
  const focus = touch.then(() => {}, (e) => { if (!boxOpened) throw e; });
  await Promise.race([focus, box]);
  return {};
}

// The canvas's pixels, read from a copy so that the page's own context is
// never read back (reading it often makes chromium warn on the console).
async function screen(command) {
  const shot = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d", { willReadFrequently: true });
    copy.drawImage(canvas, 0, 0);
    const data = copy.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    return { width: canvas.width, height: canvas.height, bytes: btoa(text) };
  });
  const bytes = Buffer.from(shot.bytes, "base64");
  fs.writeFileSync(command.path, bytes);
  let translucent = 0;
  for (let i = 3; i < bytes.length; i += 4) if (bytes[i] !== 255) translucent++;
  return { width: shot.width, height: shot.height, translucent };
}

async function state() {
  return page.evaluate(() => {
    const box = document.getElementById("box");
    const status = document.getElementById("status");
    return {
      page: window.tolPage,
      title: document.title,
      status: status.hidden ? "" : status.textContent,
      hint: !document.getElementById("hint").hidden,
      dialog: box.open ? {
        caption: document.getElementById("box-caption").textContent,
        text: document.getElementById("box-text").textContent,
        buttons: [...document.querySelectorAll("#box-buttons button")].map((b) => b.textContent),
      } : null,
      canvas: (() => {
        const c = document.getElementById("screen");
        const style = getComputedStyle(c);
        return { rendering: style.imageRendering, width: c.getBoundingClientRect().width,
                 height: c.getBoundingClientRect().height };
      })(),
      focus: document.activeElement ? document.activeElement.id : "",
      editable: !!document.activeElement && (document.activeElement.isContentEditable ||
        ["INPUT", "TEXTAREA"].includes(document.activeElement.tagName)),
      bar: getComputedStyle(document.getElementById("bar")).display !== "none",
      pageWidth: document.documentElement.scrollWidth, viewWidth: document.documentElement.clientWidth,
      scrollX: window.scrollX, scrollY: window.scrollY,
    };
  });
}

const ops = {
  open,
  screen,
  state,
  type: async (c) => { await page.keyboard.type(c.text); return {}; },
  press: async (c) => { await page.keyboard.press(c.key); return {}; },
  insertText: async (c) => { await page.keyboard.insertText(c.text); return {}; },
  tap: async (c) => { await page.tap(c.selector); return {}; },
  click: async (c) => { await page.click(`#box-buttons button:text-is("${c.text}")`); return {}; },
  evaluate: async (c) => ({ value: await page.evaluate(c.expression) }),
  reload: async () => { await page.reload(); await page.click("#screen"); return {}; },
  console: async () => ({ problems }),
  quit: async () => { if (browser) await browser.close(); browser = null; return {}; },
};

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on("line", (line) => {
  queue = queue.then(async () => {
    let reply;
    try {
      const command = JSON.parse(line);
      reply = { ok: true, ...(await ops[command.op](command)) };
      if (command.op === "quit") { process.stdout.write(JSON.stringify(reply) + "\n"); process.exit(0); }
    } catch (e) {
      reply = { ok: false, error: String(e && e.message || e) };
    }
    process.stdout.write(JSON.stringify(reply) + "\n");
  });
});
lines.on("close", () => { queue.then(async () => { if (browser) await browser.close(); process.exit(0); }); });
