// Runs the page's ?bench (BM_FullGameFrame's workload: level 10 with the bot playing, headless,
// 600 timed frames after play has begun) in headless Chromium and prints the time per frame.
//   node tests/web/bench.mjs [--repetitions 5]      (pin it: taskset -c 3 node tests/web/bench.mjs)
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.env.DISCARENA_WEB_ROOT || path.resolve(here, "../../build-web/web");
const at = process.argv.indexOf("--repetitions");
const repetitions = at > 0 ? Number(process.argv[at + 1]) : 5;

const server = await serve({ root, port: 0 });
const browser = await launchChromium();
const figures = [];
try {
  for (let i = 0; i < repetitions; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url + "?bench");
    await page.waitForFunction(() => window.discarenaStatus && (window.discarenaStatus.bench || window.discarenaStatus.error),
                               { timeout: 300000, polling: 250 });
    const status = await page.evaluate(() => window.discarenaStatus);
    if (status.error) throw new Error(status.error);
    figures.push(status.bench.msPerFrame);
    console.log(`run ${i + 1}: ${status.bench.msPerFrame.toFixed(3)} ms per frame`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
figures.sort((a, b) => a - b);
console.log(`BM_FullGameFrame in the browser: median ${figures[Math.floor(figures.length / 2)].toFixed(3)} ms per frame ` +
            `over ${figures.length} runs`);
