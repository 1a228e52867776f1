import { createServer, type IncomingHttpHeaders, type Server } from "node:http";
import type { AddressInfo } from "node:net";

export interface ServedRequest {
  method: string | undefined;
  url: string | undefined;
  headers: IncomingHttpHeaders;
}

/** A real HTTP server on 127.0.0.1 whose answer the test sets; it records each request. */
export async function startLoopbackServer() {
  const requests: ServedRequest[] = [];
  let status = 200;
  let body = "";
  const server: Server = createServer((req, res) => {
    requests.push({ method: req.method, url: req.url, headers: req.headers });
    res.writeHead(status, { "content-type": "text/plain; charset=utf-8" });
    res.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    address: `http://127.0.0.1:${port}`,
    requests,
    answer(nextStatus: number, nextBody: string) {
      status = nextStatus;
      body = nextBody;
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** An address on loopback where nothing listens. */
export async function closedLoopbackAddress(): Promise<string> {
  const server = await startLoopbackServer();
  const address = server.address;
  await server.close();
  return address;
}
