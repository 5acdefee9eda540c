// Sends COUNT uploads of one document over CONCURRENCY kept-alive TLS
// connections, trusting only the given certificate; prints how many answered 200.
//   node upload_many.mjs URL BODY_FILE CERT COUNT CONCURRENCY
import { readFileSync } from 'node:fs';
import https from 'node:https';

const [url, bodyFile, cert, count, concurrency] = process.argv.slice(2);
const body = readFileSync(bodyFile);
const agent = new https.Agent({ keepAlive: true, maxSockets: Number(concurrency), ca: readFileSync(cert) });
let next = 0;
let ok = 0;

function send() {
  return new Promise((resolve, reject) => {
    const req = https.request(url, {
      method: 'POST',
      agent,
      headers: { 'Content-Type': 'application/json', 'X-Backup-Token': process.env.VEYDRA_BACKUP_KEY, 'Content-Length': body.length },
    }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', reject);
    req.end(body);
  });
}

async function worker() {
  while (next < Number(count)) {
    next++;
    if ((await send()) === 200) ok++;
  }
}

await Promise.all(Array.from({ length: Number(concurrency) }, worker));
agent.destroy();
console.log(ok);
