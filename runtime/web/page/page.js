// The page's side of the web front end: paints the newest composed frame on
// each animation frame when there is one, passes the document's key events
// (and, from a phone's keyboard, the characters of the hidden input) to the
// game, shows the message boxes as a dialog, and shows the end.
"use strict";

(function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const hint = document.getElementById("hint");
  const status = document.getElementById("status");
  const help = document.getElementById("help");
  const box = document.getElementById("box");
  const keys = document.getElementById("keys");
  const bar = document.getElementById("bar");

  // What the page shows, for the page's own tests to read back.
  // firstFrameMs: when the first frame was painted, from the navigation;
  // restores: how often the canvas was given its picture back.
  const state = { started: false, ended: false, frames: 0, dialogs: 0, firstFrameMs: 0, restores: 0 };
  window.tolPage = state;

  let ready = false;            // the game's exports can be called
  const early = [];             // keys typed before that, in order
  let image = null;             // ImageData of the canvas's size
  let dialogOpen = false;
  let dialogCancel = 0;         // the answer of Escape in the open dialog

  // Whole multiples of the frame where they fit; otherwise the largest
  // scale that fits, so a small window still shows all of the screen.
  function layout() {
    const w = canvas.width, h = canvas.height;
    // The visual viewport: the part of the page above a phone's keyboard.
    const view = window.visualViewport;
    const room_w = document.documentElement.clientWidth;
    const room_h = (view ? view.height : window.innerHeight) - help.offsetHeight - bar.offsetHeight -
                   (status.hidden ? 0 : status.offsetHeight) - 24;
    let scale = Math.floor(Math.min(room_w / w, room_h / h));
    if (scale < 1) scale = Math.max(0.1, Math.min(room_w / w, room_h / h));
    canvas.style.width = Math.floor(w * scale) + "px";
    canvas.style.height = Math.floor(h * scale) + "px";
  }

  // Draws the newest frame when the game has composed one since the last:
  // only its rows that changed since the frame shown (at the prompt, the
  // countdown's and the typed line's), so the browser redraws only those.
  function paint() {
    if (!ready || Module._web_frame_take() === 0) return;
    const w = Module._web_frame_width(), h = Module._web_frame_height();
    if (canvas.width !== w || canvas.height !== h || image === null) {
      canvas.width = w;
      canvas.height = h;
      image = context.createImageData(w, h);
      layout();
    }
    // 0xAARRGGBB words to the canvas's R, G, B, A bytes, always opaque.
    const at = Module._web_frame_pixels() >> 2;
    const from = Module.HEAPU32.subarray(at, at + w * h);
    const to = new Uint32Array(image.data.buffer);
    // The changed rows as bands, asked once: the count, then each band's
    // first row and row count.
    const bands = Module._web_frame_bands() >> 2;
    const count = Module.HEAPU32[bands];
    let first = h, last = -1;
    for (let b = 0; b < count; b++) {
      const top = Module.HEAPU32[bands + 1 + 2 * b], rows = Module.HEAPU32[bands + 2 + 2 * b];
      if (first > top) first = top;
      last = top + rows - 1;
      for (let i = top * w, end = (top + rows) * w; i < end; i++) {
        const p = from[i];
        to[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
      }
    }
    Module._web_frame_done();
    if (last >= first) context.putImageData(image, 0, 0, 0, first, w, last - first + 1);
    if (state.frames++ === 0) state.firstFrameMs = performance.now();
  }

  function onAnimationFrame() {
    if (state.ended) return;
    paint();
    requestAnimationFrame(onAnimationFrame);
  }

  // A canvas whose context the browser lost and restored (it may drop a
  // hidden tab's canvas for memory) comes back blank, and the game hands
  // only the rows that change, none at all while paused: the picture the
  // page keeps goes back on it whole, as it was.
  canvas.addEventListener("contextrestored", () => {
    if (image !== null) context.putImageData(image, 0, 0);
    state.restores++;
  });

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }

  function sendKey(key, code, mods, pressed) {
    return Module.ccall("web_dom_key", "number", ["string", "string", "number", "number"],
                        [key, code, mods, pressed ? 1 : 0]);
  }

  // A key as a press and its release, queued until the game can take keys.
  function tap(key, code, mods) {
    for (const pressed of [true, false]) {
      if (ready) sendKey(key, code, mods, pressed);
      else early.push([key, code, mods, pressed]);
    }
  }

  // Keys go to the game from keydown and keyup alone: each key once. A
  // phone's keyboard names no key there ("Unidentified", keyCode 229): its
  // characters come from the hidden input's events instead.
  let keyDown = false;  // a keydown named its key: the input's event that follows is its echo
  function onKey(e, pressed) {
    if (state.ended || dialogOpen) return;
    if (e.isComposing || e.keyCode === 229 || e.key === "Unidentified") return;
    keyDown = pressed;
    if (!ready) {
      early.push([e.key, e.code, modifiers(e), pressed]);
      if (!(e.ctrlKey || e.altKey || e.metaKey)) e.preventDefault();
      return;
    }
    if (sendKey(e.key, e.code, modifiers(e), pressed)) e.preventDefault();
  }
  document.addEventListener("keydown", (e) => onKey(e, true));
  document.addEventListener("keyup", (e) => onKey(e, false));

  // The hidden input: what a phone's keyboard types, as the same key events
  // a desktop keyboard makes. It keeps one space, so that Backspace has
  // something to delete, and is emptied back to it after every event.
  function typeText(text) {
    for (const ch of text) {
      if (ch === "\n" || ch === "\r") tap("Enter", "Enter", 0);
      else tap(ch, "", ch !== ch.toLowerCase() ? 1 : 0);
    }
  }
  function resetInput() {
    keys.value = " ";
    keys.setSelectionRange(1, 1);
  }
  keys.addEventListener("input", (e) => {
    if (state.ended || dialogOpen || keyDown || e.isComposing || e.inputType === "insertCompositionText") {
      if (!e.isComposing) resetInput();
      return;
    }
    if (e.inputType === "insertLineBreak") tap("Enter", "Enter", 0);
    else if (e.inputType === "deleteContentBackward") tap("Backspace", "Backspace", 0);
    else if (e.data) typeText(e.data);
    resetInput();
  });
  keys.addEventListener("compositionend", (e) => {
    if (!state.ended && !dialogOpen && e.data) typeText(e.data);
    resetInput();
  });
  keys.addEventListener("focus", resetInput);

  // The focus: clicking or tapping the screen gives the keys to the hidden
  // input (on a phone its keyboard opens); a hint while the page has none.
  function showHint() { hint.hidden = state.ended || document.hasFocus(); }
  canvas.addEventListener("click", () => keys.focus());
  window.addEventListener("focus", showHint);
  window.addEventListener("blur", showHint);
  window.addEventListener("resize", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);

  // The bar of a touch screen: the keyboard button opens or closes the
  // phone's keyboard; Pause, and Break after a question.
  // The button does not take the focus itself, so that it can tell whether
  // the keyboard is open.
  document.getElementById("keyboard").addEventListener("mousedown", (e) => e.preventDefault());
  document.getElementById("keyboard").addEventListener("click", () => {
    if (document.activeElement === keys) keys.blur();
    else keys.focus();
  });
  document.getElementById("pause").addEventListener("click", () => {
    if (!state.ended) tap("Pause", "Pause", 0);
  });
  document.getElementById("break").addEventListener("click", () => {
    if (!state.ended && window.confirm("End the game now?")) tap("Cancel", "Pause", 2);
  });

  // A message box: the caption, the text and its buttons; the answer goes
  // back to the thread that waits for it (OK 1, Yes 6, No 7).
  function answer(value) {
    if (!dialogOpen) return;
    dialogOpen = false;
    box.close();
    Module._web_dialog_answer(value);
    keys.focus();
  }
  box.addEventListener("cancel", (e) => { e.preventDefault(); answer(dialogCancel); });
  box.addEventListener("keydown", (e) => {
    if (dialogCancel !== 7) return;
    if (e.key === "y" || e.key === "Y") { e.preventDefault(); answer(6); }
    if (e.key === "n" || e.key === "N") { e.preventDefault(); answer(7); }
  });

  const YES_NO = 4;
  window.Module = {
    // The runtime writes nothing in play; anything it does write is shown
    // as a warning rather than lost.
    print: (text) => console.warn(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      ready = true;
      for (const [key, code, mods, pressed] of early.splice(0)) sendKey(key, code, mods, pressed);
      requestAnimationFrame(onAnimationFrame);
    },
    tolStarted: () => { state.started = true; },
    tolShowDialog: (caption, text, buttons) => {
      document.getElementById("box-caption").textContent = caption;
      document.getElementById("box-text").textContent = text;
      const row = document.getElementById("box-buttons");
      row.textContent = "";
      const choices = buttons === YES_NO ? [["Yes", 6], ["No", 7]] : [["OK", 1]];
      dialogCancel = buttons === YES_NO ? 7 : 1;
      for (const [label, value] of choices) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = label;
        button.addEventListener("click", () => answer(value));
        row.appendChild(button);
      }
      dialogOpen = true;
      state.dialogs++;
      box.showModal();
      row.firstChild.focus();
    },
    // The end of the process, asked for by the thread that ends it: the
    // last frame is painted and every thread of the game stops (its worker
    // ends, the asking thread's too, so the call never returns to it).
    tolEnded: () => {
      paint();
      const threads = Module["PThread"];
      for (const worker of threads.runningWorkers.concat(threads.unusedWorkers)) worker.terminate();
      state.ended = true;
      if (dialogOpen) { dialogOpen = false; box.close(); }
      document.title = "Tolmerand (ended)";
      status.textContent = "The game has ended. Reload the page to play again.";
      status.hidden = false;
      hint.hidden = true;
      layout();
    },
  };

  // Tests only: a page opened by a test driver that defines
  // window.tolTestClockRate runs the game's clocks that many times faster
  // (the workers' performance.now and Date.now), as faketime does for the
  // native game. A player cannot set it from the page or its address.
  if (typeof window.tolTestClockRate === "number" && window.tolTestClockRate > 0) {
    const script = new URL("tolmerand.js", document.baseURI).href;
    const prelude =
      "(function(rate){const p0=performance.now(),d0=Date.now(),now=performance.now.bind(performance),date=Date.now;" +
      "performance.now=function(){return p0+(now()-p0)*rate;};" +
      "Date.now=function(){return d0+(date()-d0)*rate;};})(" + window.tolTestClockRate + ");" +
      "importScripts(" + JSON.stringify(script) + ");";
    window.Module.mainScriptUrlOrBlob = new Blob([prelude], { type: "text/javascript" });
  }

  layout();
  showHint();
  keys.focus();
})();
