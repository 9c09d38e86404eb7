// Starts the installed Chromium headless for the browser tests and tools, with WebGL 2 on
// SwiftShader (no GPU here). $CHROMIUM names another browser.
import { existsSync } from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

export function findChromium() {
  const candidates = [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"];
  for (const dir of (process.env.PATH || "").split(path.delimiter)) candidates.push(path.join(dir, "chromium"));
  return candidates.find((file) => file && existsSync(file));
}

export function launchChromium(extraArgs = []) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium found on PATH (or in $CHROMIUM)");
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync", ...extraArgs];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses to start as root otherwise
  return puppeteer.launch({ executablePath, headless: true, args });
}
