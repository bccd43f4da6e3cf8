// A stand-in for the country trace service, on this machine.
import { createServer } from 'node:http';

/**
 * Answers every request with `body`, or never when body is null; with
 * `trickle`, one byte of it a second. `requests` counts the requests.
 */
export async function traceService(body, { trickle = false } = {}) {
  let requests = 0;
  const server = createServer((request, response) => {
    requests += 1;
    if (body === null) return;
    if (!trickle) {
      response.end(body);
      return;
    }
    let sent = 0;
    const timer = setInterval(() => {
      if (sent < body.length) response.write(body[sent++]);
      else {
        clearInterval(timer);
        response.end();
      }
    }, 1000);
    response.on('close', () => clearInterval(timer));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/cdn-cgi/trace`,
    get requests() {
      return requests;
    },
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}
