// A stand-in for the country trace service, on this machine.
import { createServer } from "node:http";

/** Answers every request with `body`, or never when body is null. */
export async function traceService(body) {
  const server = createServer((request, response) => {
    if (body !== null) response.end(body);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/cdn-cgi/trace`,
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}
