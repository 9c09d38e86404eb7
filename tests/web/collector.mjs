// A test collector of analytics events on 127.0.0.1 that answers CORS the way a collector for the
// browser build must: the page's origin is allowed to POST with the headers the game sends,
//   Content-Type, X-App-Key (the application key), X-App-Version and X-Device-Type,
// and may read the Retry-After header of an answer.
// startCollector({port}) resolves to {url, port, batches, close()}: `batches` holds every body
// received, as text, with the headers it came with.
import http from "node:http";

export const allowedHeaders = ["Content-Type", "X-App-Key", "X-App-Version", "X-Device-Type"];

export function startCollector({ port = 0, host = "127.0.0.1" } = {}) {
  const batches = [];
  const server = http.createServer((request, response) => {
    const origin = request.headers.origin;
    const cors = origin
      ? {
          "Access-Control-Allow-Origin": origin,
          "Access-Control-Allow-Methods": "POST, OPTIONS",
          "Access-Control-Allow-Headers": allowedHeaders.join(", "),
          "Access-Control-Max-Age": "600",
          // A Retry-After answer reaches the page only when it is exposed.
          "Access-Control-Expose-Headers": "Retry-After",
          Vary: "Origin",
        }
      : {};
    if (request.method === "OPTIONS") {
      response.writeHead(204, cors).end();
      return;
    }
    if (request.method !== "POST") {
      response.writeHead(405, { ...cors, Allow: "POST, OPTIONS" }).end();
      return;
    }
    const chunks = [];
    let size = 0;
    request.on("data", (chunk) => {
      size += chunk.length;
      if (size > 8 << 20) request.destroy();
      else chunks.push(chunk);
    });
    request.on("end", () => {
      batches.push({ path: request.url, headers: request.headers, body: Buffer.concat(chunks).toString("utf8") });
      response.writeHead(200, { ...cors, "Content-Type": "application/json" }).end("{}");
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      resolve({
        url: `http://${host}:${actual}/ev`,
        port: actual,
        batches,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
      });
    });
  });
}
