// Loads the page in headless Chromium on an emulated phone and prints how long the first drawn
// frame took from navigation start, with where the time went: the downloads, the code's
// compilation, main() and the first frame. Every load is in a fresh browser context (no cache).
//   node tests/web/first-frame.mjs [--repetitions 5] [--dpr 3]
// Pin it for figures: flock /work/notes/locks/measure.lock taskset -c 4-7 node tests/web/first-frame.mjs
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./chromium.mjs";
import { startCollector } from "./collector.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.env.DISCARENA_WEB_ROOT || path.resolve(here, "../../build-web/web");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const repetitions = option("--repetitions", 5);
const dpr = option("--dpr", 3);

const server = await serve({ root, port: 0 });
const collector = await startCollector();
const browser = await launchChromium();
const runs = [];
try {
  for (let i = 0; i < repetitions; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
    // Marks when the runtime is up (the code compiled and instantiated, the data mounted) and
    // when main() has returned, without changing the page.
    await page.evaluateOnNewDocument(() => {
      let module;
      Object.defineProperty(window, "Module", {
        configurable: true,
        get: () => module,
        set: (value) => {
          module = value;
          const before = value.onRuntimeInitialized;
          value.onRuntimeInitialized = function () {
            window.discarenaTimes = { runtime: performance.now() };
            if (before) before.apply(this, arguments);
          };
          value.postRun = [].concat(value.postRun || [], () => { window.discarenaTimes.main = performance.now(); });
        },
      });
    });
    await page.goto(server.url + `?seed=1&event-endpoint=${encodeURIComponent(collector.url)}`);
    await page.waitForFunction(() => window.discarenaStatus && (window.discarenaStatus.firstFrameMs || window.discarenaStatus.error),
                               { timeout: 120000, polling: 50 });
    const run = await page.evaluate(() => {
      const ends = {};
      for (const entry of performance.getEntriesByType("resource")) ends[entry.name.split("/").pop()] = entry.responseEnd;
      return { first: window.discarenaStatus.firstFrameMs, error: window.discarenaStatus.error, ends, ...window.discarenaTimes };
    });
    if (run.error) throw new Error(run.error);
    runs.push(run);
    const at = (name) => (run.ends[name] || 0).toFixed(0);
    console.log(`run ${i + 1}: first frame ${run.first.toFixed(0)} ms (wasm in ${at("discarena.wasm")}, ` +
                `data in ${at("discarena.data")}, runtime up ${run.runtime.toFixed(0)}, main done ${run.main.toFixed(0)})`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
  await collector.close();
}
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`first drawn frame at DPR ${dpr}: median ${median(runs.map((r) => r.first)).toFixed(0)} ms over ${runs.length} loads` +
            ` (runtime up ${median(runs.map((r) => r.runtime)).toFixed(0)}, main done ${median(runs.map((r) => r.main)).toFixed(0)})`);
