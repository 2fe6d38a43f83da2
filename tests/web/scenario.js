// Plays a scenario script (the desktop runner's language, read by the game's
// own reader in the page) through the browser's real touch events: a pointer
// command is one finger, `finger` commands are fingers with their ids, `click`
// and `drag` touch where the named objects are drawn, `frames N` waits for the
// game's next N frames and `wait` for real seconds. Screenshots and dumps go
// into the run's folder under their file names. Unlike the desktop, a browser
// cancels every finger at once.
const fs = require("fs");
const path = require("path");
const { locate } = require("./phone");

const KEYS = { space: "Space", return: "Enter", escape: "Escape", left: "ArrowLeft", right: "ArrowRight",
               up: "ArrowUp", down: "ArrowDown", backspace: "Backspace", tab: "Tab" };

class ScenarioPlayer {
  // out: the folder for screenshots and dumps; onOutput(kind, file, data) sees each one written.
  constructor(page, cdp, out, onOutput = () => {}) {
    Object.assign(this, { page, cdp, out, onOutput });
    this.fingers = new Map();  // id -> {x, y} in CSS px
  }

  // The steps of a script, or an Error naming its bad line.
  async read(text, source) {
    const lines = await this.page.evaluate(([t, s]) => Module.ccall("motomerge_script", "string",
      ["string", "string"], [t, s]), [text, source]);
    if (lines.startsWith("error: ")) throw new Error(lines.slice(7));
    return lines.split("\n").filter((l) => l).map((l) => {
      const words = l.split(" ");
      return { line: Number(words[0]), words: words.slice(1) };
    });
  }

  async playFile(file) {
    return this.play(fs.readFileSync(file, "utf8"), path.basename(file));
  }

  async play(text, source = "script") {
    for (const step of await this.read(text, source)) {
      try {
        if (await this.step(step.words) === "quit") return;
      } catch (e) {
        throw new Error(source + ":" + step.line + ": " + e.message);
      }
    }
  }

  frameCount() { return this.page.evaluate(() => Module._motomerge_frame_count()); }

  async frames(n) {
    const until = (await this.frameCount()) + n;
    await this.page.waitForFunction((f) => Module._motomerge_frame_count() >= f, until, { polling: "raf", timeout: 30000 });
  }

  async pagePoint(x, y) {
    const at = await this.page.evaluate(([px, py]) => Module.ccall("motomerge_page_point", "string",
      ["number", "number"], [px, py]), [x, y]);
    return at.split(" ").map(Number);
  }

  async shown(name) {
    const at = await locate(this.page, name);
    if (!at) throw new Error("no active object named '" + name + "'");
    return at;
  }

  // Every finger on the glass goes with every touch event, as the browser reports them.
  touch(type) {
    const touchPoints = [...this.fingers].map(([id, p]) => ({ id, x: p[0], y: p[1] }));
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async down(id, p) { this.fingers.set(id, p); await this.touch("touchStart"); await this.frames(1); }
  async move(id, p) { this.fingers.set(id, p); await this.touch("touchMove"); await this.frames(1); }
  async up(id) { this.fingers.delete(id); await this.touch("touchEnd"); await this.frames(1); }
  async cancel() { this.fingers.clear(); await this.touch("touchCancel"); await this.frames(1); }

  async step(w) {
    const POINTER = 1000;
    const num = (i) => Number(w[i]);
    switch (w[0]) {
      case "frames": return this.frames(num(1));
      case "wait": return this.page.waitForTimeout(num(1) * 1000);
      case "await": {
        const until = Date.now() + num(2) * 1000;
        while (!(await locate(this.page, w[1]))) {
          if (Date.now() > until) throw new Error("'" + w[1] + "' was not shown within " + w[2] + " s");
          await this.page.waitForTimeout(100);
        }
        return;
      }
      case "down": return this.down(POINTER, await this.pagePoint(num(1), num(2)));
      case "move": return this.move(POINTER, await this.pagePoint(num(1), num(2)));
      case "up": return this.up(POINTER);
      case "tap": {
        await this.down(POINTER, await this.pagePoint(num(1), num(2)));
        return this.up(POINTER);
      }
      case "finger": {
        const id = num(2);
        if (w[1] === "down") return this.down(id, await this.pagePoint(num(3), num(4)));
        if (w[1] === "move") return this.move(id, await this.pagePoint(num(3), num(4)));
        if (w[1] === "up") return this.up(id);
        return this.cancel();
      }
      case "click": {
        await this.down(POINTER, await this.shown(w.slice(1).join(" ")));
        return this.up(POINTER);
      }
      case "drag": {
        const a = await this.shown(w[1]), b = await this.shown(w[2]);
        await this.down(POINTER, a);
        // One move a frame for the drag's length, as the desktop plays it at 60 frames a second.
        const steps = Math.max(1, Math.ceil(num(3) * 60 - 1e-6));
        for (let i = 1; i <= steps; i++)
          await this.move(POINTER, [a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps]);
        return this.up(POINTER);
      }
      case "key": {
        const k = w[1];
        await this.page.keyboard.press(KEYS[k] || (k.length === 1 ? k : k.toUpperCase()));
        return this.frames(1);
      }
      case "screenshot": {
        const file = path.join(this.out, path.basename(w[1]));
        await this.page.screenshot({ path: file });
        return this.onOutput("screenshot", file);
      }
      case "dump": {
        const file = path.join(this.out, path.basename(w[1]));
        const text = await this.page.evaluate(() => Module.ccall("motomerge_dump", "string", [], []));
        fs.writeFileSync(file, text + "\n");
        return this.onOutput("dump", file, JSON.parse(text));
      }
      case "quit": return "quit";
      default: throw new Error("the browser cannot play '" + w[0] + "'");
    }
  }
}

module.exports = { ScenarioPlayer };
