// The browser build in a real headless Chromium (puppeteer-core on the installed browser): the
// prepared level is drawn, a touch drag on an emulated phone walks and a lift throws, the bot plays
// levels whose events reach a collector on 127.0.0.1 through CORS, progress and the installation
// id survive reloads, events kept while the collector is down go out after the next reload, and
// the console shows no errors. The page reports through window.discarenaStatus.
//   node --test tests/web/   (after scripts/web --build-only; DISCARENA_WEB_ROOT names another build)
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./chromium.mjs";
import { startCollector } from "./collector.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const checkout = path.resolve(here, "../..");
const webRoot = process.env.DISCARENA_WEB_ROOT || path.join(checkout, "build-web/web");
const shots = process.env.DISCARENA_WEB_SHOTS || "";
const phone = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let server, browser, quietCollector;
const consoleErrors = [];
// Connection failures a fetch to a stopped collector makes the browser log by itself.
const expectedWhileDown = /net::ERR_CONNECTION_REFUSED/;
let collectorDown = false;

before(async () => {
  assert.ok(existsSync(path.join(webRoot, "index.html")), `no page in ${webRoot}: run scripts/web --build-only`);
  server = await serve({ root: webRoot, port: 0 });
  // Pages that are not about events still send some: to a collector here, never to the
  // placeholder host of the shipped settings.
  quietCollector = await startCollector();
  browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
});

after(async () => {
  await browser?.close();
  await server?.close();
  await quietCollector?.close();
});

async function open(context, query, viewport = phone) {
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    if (collectorDown && expectedWhileDown.test(message.text())) return;
    consoleErrors.push(message.text());
  });
  page.on("pageerror", (error) => consoleErrors.push(String(error)));
  await page.evaluateOnNewDocument(defineStoredFile);
  await page.setViewport(viewport);
  await page.goto(server.url + query);
  return page;
}

const status = (page) => page.evaluate(() => window.discarenaStatus || null);

async function waitFor(page, what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const now = await status(page);
    if (now && now.error) assert.fail(`the page failed: ${now.error}`);
    if (now && check(now)) return now;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; status ${JSON.stringify(now)}`);
    await sleep(250);
  }
}

describe("Disc Arena in a phone browser", { concurrency: false }, () => {
  test("draws the prepared level and walks and throws under a touch drag on a 360x640 phone at DPR 3", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, `?seed=1&event-endpoint=${encodeURIComponent(quietCollector.url)}`);
    const ready = await waitFor(page, "the first frames", (s) => s.framesDrawn >= 10, 60);
    assert.ok(ready.firstFrameMs > 0, "the page records when the first frame was drawn");
    assert.equal(ready.fontAtlas, "shipped", "the HUD font's atlas comes packed with the page, not baked at start");
    assert.equal(ready.level, 1, "a new player starts on level 1");
    assert.equal(ready.playing, false, "the prepared level waits for the first drag");
    const picture = await page.evaluate(() => ({
      width: document.getElementById("canvas").width, height: document.getElementById("canvas").height,
      scrollable: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    }));
    assert.deepEqual([picture.width, picture.height], [1080, 1920], "the canvas has a pixel for each device pixel");
    assert.equal(picture.scrollable, false, "the page does not scroll");
    if (shots) await page.screenshot({ path: path.join(shots, "web-prepared.png") });
    const pixels = await page.evaluate(readPixels, await page.screenshot({ encoding: "base64" }), [
      // The arena floor (a light sand colour) fills the middle of the prepared level's picture.
      { name: "floor", x: 0.3, y: 0.45, w: 0.4, h: 0.1, kind: "floor" },
      // The HUD's top strip carries white text ("Stage 01") over the dark background.
      { name: "hud", x: 0.25, y: 0.02, w: 0.5, h: 0.07, kind: "white" },
      { name: "whole", x: 0, y: 0, w: 1, h: 1, kind: "any" },
    ]);
    assert.ok(pixels.whole.spread > 20, `the picture is not blank (spread ${pixels.whole.spread})`);
    assert.ok(pixels.floor.near > 0.8, `floor colour where the floor is (${pixels.floor.near})`);
    assert.ok(pixels.hud.near > 0.03, `HUD text in the top strip (${pixels.hud.near})`);

    // A finger down in the lower half, dragged upward and held: the stick walks the player.
    const before = ready.player;
    await page.touchscreen.touchStart(180, 520);
    for (let step = 1; step <= 10; ++step) {
      await page.touchscreen.touchMove(180, 520 - step * 8);
      await sleep(60);
    }
    const walking = await waitFor(page, "the player to walk", (s) =>
      s.playing && Math.hypot(s.player.x - before.x, s.player.z - before.z) > 1.0, 30);
    if (shots) await page.screenshot({ path: path.join(shots, "web-play.png") });
    assert.equal(walking.discOut, false, "the disc stays in the hand while the finger is down");
    await page.touchscreen.touchEnd();
    await waitFor(page, "the lift to throw the disc", (s) => s.throws >= 1, 20);

    // A hidden page pauses the game at once, and what the statistics save there reaches
    // IndexedDB although no frame runs while a page is hidden.
    const hiddenAt = await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      const at = Date.now();
      document.dispatchEvent(new Event("visibilitychange"));
      return at;
    });
    await page.waitForFunction(async (since) => {
      if (!window.discarenaStatus.paused) return false;
      const saved = await storedFile("/data/proto_info_storage.data");
      return saved !== null && saved.timestamp.getTime() >= since;
    }, { timeout: 20000, polling: 100 }, hiddenAt)
      .catch(() => assert.fail("the hidden page neither paused nor saved its statistics to IndexedDB"));
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await waitFor(page, "the game to go on once the page is shown", (s) => !s.paused, 10);

    // A lost WebGL context is made again once the browser restores it, and the game draws on.
    // (The extension is taken while the context lives: a lost context hands out none.)
    await page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      window.loseContext = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
      return new Promise((resolve) => {
        canvas.addEventListener("webglcontextlost", resolve, { once: true });
        window.loseContext.loseContext();
      });
    });
    const drawnWhileLost = (await status(page)).framesDrawn;
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitFor(page, "frames after the context came back", (s) => s.framesDrawn > drawnWhileLost + 5, 30);
    const restored = await page.evaluate(readPixels, await page.screenshot({ encoding: "base64" }), [
      { name: "whole", x: 0, y: 0, w: 1, h: 1, kind: "any" },
      { name: "hud", x: 0.25, y: 0.02, w: 0.5, h: 0.07, kind: "white" },
    ]);
    assert.ok(restored.whole.spread > 20 && restored.hud.near > 0.03, `drawn again: ${JSON.stringify(restored)}`);
    await context.close();
  });

  test("autoplay: events reach a collector through CORS, progress and installation id survive reloads, " +
       "events kept while the collector is down go out after the next reload", async (t) => {
    const small = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
    let collector = await startCollector();
    t.after(() => collector.close());
    const port = collector.port;
    const query = `?autoplay=3&seed=1&event-endpoint=${encodeURIComponent(collector.url)}`;
    const context = await browser.createBrowserContext();
    let page = await open(context, query, small);
    const played = await waitFor(page, "three levels played and their events sent", (s) => s.done, 600);
    if (shots) await page.screenshot({ path: path.join(shots, "web-autoplay-end.png") });
    const lines = played.report.trim().split("\n");
    assert.equal(lines.length, 4, played.report);
    assert.match(lines[3], /^total: 3 levels, \d+ won, \d+ lost, 0 stalled/);
    assert.equal(played.pendingEvents, 0, "nothing is left unsent");

    const events = parseBatches(collector.batches);
    assert.ok(events.length > 5, `events arrived (${events.length})`);
    assert.equal(events[0].event_type, "app_ids", "a session's events open with app_ids");
    assert.ok(events.some((e) => e.event_type === "end_level"), "the levels' ends are reported");
    const ids = new Set(events.map((e) => e.installation_id));
    assert.equal(ids.size, 1, "one installation id");
    const [installationId] = ids;
    const headers = collector.batches[0].headers;
    assert.equal(headers["content-type"], "application/json");
    assert.ok(headers["x-app-key"] !== undefined, "the application key header came through CORS");
    const levelAfterPlay = played.level;
    await page.close();

    // A reload (no bot) starts on the stored level with the stored installation id.
    await waitForStorage(context);
    page = await open(context, `?event-endpoint=${encodeURIComponent(collector.url)}`, small);
    const reloaded = await waitFor(page, "the reloaded page", (s) => s.framesDrawn >= 5, 60);
    assert.equal(reloaded.level, levelAfterPlay, "the stored level comes back");
    await waitFor(page, "the start events", () => parseBatches(collector.batches).length > events.length, 30);
    const later = parseBatches(collector.batches).slice(events.length);
    assert.deepEqual(new Set(later.map((e) => e.installation_id)), new Set([installationId]));
    await page.close();

    // Collector down: the bot's events are kept in the browser's storage...
    await collector.close();
    collectorDown = true;
    page = await open(context, `?autoplay=1&seed=2&event-endpoint=${encodeURIComponent(collector.url)}`, small);
    const offline = await waitFor(page, "a level played offline", (s) => s.done, 300);
    assert.match(offline.report, /^total: 1 levels/m);
    await storageIdle(page);
    await page.close();
    collectorDown = false;

    // ...and go out after the next reload, once the collector answers again.
    collector = await startCollector({ port });
    page = await open(context, `?event-endpoint=${encodeURIComponent(collector.url)}`, small);
    // This page plays nothing: a level's end among its deliveries is the offline run's.
    await waitFor(page, "the kept events delivered", () =>
      parseBatches(collector.batches).some((e) => e.event_type === "end_level"), 60);
    const resent = parseBatches(collector.batches);
    assert.deepEqual(new Set(resent.map((e) => e.installation_id)), new Set([installationId]));
    await page.close();
    await context.close();
  });

  test("web requests on fetch: statuses, Retry-After, failures, size limit, time-outs, aborts and refused redirects " +
       "as on the desktop", async (t) => {
    const seen = [];
    const target = http.createServer((request, response) => {
      seen.push({ method: request.method, path: request.url, key: request.headers["x-app-key"] });
      const cors = { "Access-Control-Allow-Origin": request.headers.origin || "*",
                     "Access-Control-Allow-Methods": "GET, POST, HEAD",
                     "Access-Control-Allow-Headers": "Content-Type, X-App-Key" };
      if (request.method === "OPTIONS") return response.writeHead(204, cors).end();
      const body = [];
      request.on("data", (chunk) => body.push(chunk));
      request.on("end", () => {
        const status = /^\/status\/(\d+)$/.exec(request.url);
        if (request.url === "/ok") response.writeHead(200, cors).end("hello");
        else if (request.url === "/echo") response.writeHead(200, cors).end(Buffer.concat(body));
        else if (status) response.writeHead(Number(status[1]), cors).end("no");
        else if (request.url === "/redirect") response.writeHead(302, { ...cors, Location: "/landing" }).end();
        else if (request.url.startsWith("/retry-")) {
          // A collector lets the page read Retry-After by exposing it.
          const wait = request.url === "/retry-seconds" ? "7" : new Date(Date.now() + 120000).toUTCString();
          response.writeHead(503, { ...cors, "Retry-After": wait, "Access-Control-Expose-Headers": "Retry-After" }).end();
        } else if (request.url === "/huge") {
          // More than the 64 MB a response may bring, sent for as long as the page reads it.
          response.writeHead(200, cors);
          const chunk = Buffer.alloc(1 << 20);
          let sent = 0;
          const more = () => {
            while (sent < 66 && !response.destroyed) {
              ++sent;
              if (!response.write(chunk)) return response.once("drain", more);
            }
            response.end();
          };
          response.on("close", () => { sent = 66; });
          more();
        }
        else if (request.url === "/slow") setTimeout(() => response.writeHead(200, cors).end("late"), 4000);
        else response.writeHead(200, cors).end("landed");
      });
    });
    await new Promise((resolve) => target.listen(0, "127.0.0.1", resolve));
    t.after(() => new Promise((resolve) => { target.closeAllConnections?.(); target.close(resolve); }));
    const base = `http://127.0.0.1:${target.address().port}`;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();  // this page's failures are wanted: its console is not checked
    await page.goto(server.url + `?request-probe=${encodeURIComponent(base)}`);
    await page.waitForFunction(() => window.discarenaStatus && window.discarenaStatus.requests, { timeout: 60000 });
    const r = await page.evaluate(() => window.discarenaStatus.requests);
    const outcome = (name) => [r[name].code, r[name].network, r[name].http];
    assert.deepEqual([...outcome("ok"), r.ok.body, r.ok.error], [200, false, false, "hello", ""]);
    assert.deepEqual([...outcome("head"), r.head.body], [200, false, false, ""]);
    assert.deepEqual([...outcome("post"), r.post.body], [200, false, false, '{"a":1}']);
    assert.deepEqual([...outcome("missing"), r.missing.error], [404, false, true, "HTTP 404 Not Found"]);
    assert.deepEqual(outcome("failing"), [500, false, true]);
    assert.match(r.failing.error, /^HTTP 500/);
    // Retry-After as seconds and as an HTTP date, read as the desktop reads it.
    assert.deepEqual([...outcome("retry-seconds"), r["retry-seconds"].retryAfter], [503, false, true, 7]);
    assert.deepEqual(outcome("retry-date"), [503, false, true]);
    assert.ok(r["retry-date"].retryAfter > 100 && r["retry-date"].retryAfter <= 120, `${r["retry-date"].retryAfter}`);
    assert.deepEqual([...outcome("huge"), r.huge.error], [200, true, false, "Response body larger than 67108864 bytes"]);
    assert.deepEqual([...outcome("redirect"), r.redirect.error], [0, true, false, "Redirect not followed"]);
    assert.deepEqual([...outcome("slow"), r.slow.error], [0, true, false, "Timeout was reached"]);
    assert.deepEqual([...outcome("aborted"), r.aborted.error], [0, true, false, "Request aborted"]);
    assert.deepEqual(outcome("refused"), [0, true, false]);
    assert.ok(r.refused.error.length > 0);
    assert.deepEqual([...outcome("scheme"), r.scheme.error], [0, true, false, 'Protocol "ftp" not supported']);
    assert.ok(!seen.some((s) => s.path === "/landing"), "the redirect was not followed with the request's headers");
    assert.ok(seen.some((s) => s.path === "/echo" && s.method === "POST" && s.key === "probe-key"));

    // An events endpoint in the address that is not on this machine is refused, with a message.
    const refused = await context.newPage();
    await refused.goto(server.url + "?event-endpoint=" + encodeURIComponent("https://collector.example/ev"));
    await refused.waitForFunction(() => window.discarenaStatus && window.discarenaStatus.error, { timeout: 60000 });
    assert.match(await refused.evaluate(() => document.getElementById("message").textContent), /this machine/);
    await context.close();
  });

  test("no errors in the browser console during these runs", () => {
    assert.deepEqual(consoleErrors, []);
  });
});

// Every body is valid JSON as the kit sends it, {"events":[...]}. Returns the events in arrival order.
function parseBatches(batches) {
  const events = [];
  for (const batch of batches) {
    const body = JSON.parse(batch.body);
    assert.ok(Array.isArray(body.events), batch.body.slice(0, 200));
    events.push(...body.events);
  }
  return events;
}

// Lets the last copy of the data folder into IndexedDB finish before the page goes.
async function storageIdle(page) {
  await page.waitForFunction(() => {
    const copies = window.Module && window.Module.discarenaStorage;
    return !copies || (!copies.running && !copies.again);
  }, { timeout: 30000, polling: 100 });
}

async function waitForStorage(context) {
  for (const page of await context.pages()) await storageIdle(page);
}

// Runs in the page before its own scripts: storedFile(path) resolves to the record the data
// folder keeps in IndexedDB for `path` ({timestamp, mode, contents}), or null.
function defineStoredFile() {
  window.storedFile = (path) => new Promise((resolve) => {
    const opening = indexedDB.open("/data");
    opening.onerror = () => resolve(null);
    opening.onsuccess = () => {
      const db = opening.result;
      try {
        const reading = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(path);
        reading.onsuccess = () => { db.close(); resolve(reading.result || null); };
        reading.onerror = () => { db.close(); resolve(null); };
      } catch {
        db.close();
        resolve(null);
      }
    };
  });
}

// Runs in the page: decodes a PNG screenshot and measures regions of it.
async function readPixels(data, regions) {
  const image = new Image();
  image.src = "data:image/png;base64," + data;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  const kinds = {
    floor: (r, g, b) => r > 200 && g > 180 && b > 140 && r > b + 20,
    white: (r, g, b) => r > 225 && g > 225 && b > 225,
    any: () => true,
  };
  const out = {};
  for (const region of regions) {
    const x = Math.floor(region.x * image.width), y = Math.floor(region.y * image.height);
    const w = Math.max(1, Math.floor(region.w * image.width)), h = Math.max(1, Math.floor(region.h * image.height));
    const pixels = context.getImageData(x, y, w, h).data;
    let near = 0, sum = 0, sumSq = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      if (kinds[region.kind](r, g, b)) ++near;
      const grey = (r + g + b) / 3;
      sum += grey;
      sumSq += grey * grey;
    }
    const count = pixels.length / 4;
    out[region.name] = { near: near / count, spread: Math.sqrt(Math.max(0, sumSq / count - (sum / count) ** 2)) };
  }
  return out;
}
