// A WebSocket client, as much of one as talking to a local browser needs: text messages, in
// fragments or whole, pings answered, the close. Node before 22 has none of its own.
import crypto from 'node:crypto';
import http from 'node:http';

// Resolves to { send(text), close() } once open; onMessage(text) gets every message.
export function connect(url, onMessage) {
    const u = new URL(url);
    const key = crypto.randomBytes(16).toString('base64');
    return new Promise((resolve, reject) => {
        const req = http.request({ host: u.hostname, port: u.port, path: u.pathname + u.search, headers: {
            Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key } });
        req.once('error', reject);
        req.once('response', res => reject(new Error(`${url} answered ${res.statusCode}, not a WebSocket`)));
        req.once('upgrade', (res, socket, head) => {
            const accept = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
            if (res.headers['sec-websocket-accept'] !== accept) {
                socket.destroy();
                reject(new Error(`${url} gave a wrong Sec-WebSocket-Accept`));
                return;
            }
            const frame = (opcode, payload) => {
                const mask = crypto.randomBytes(4), n = payload.length;
                const size = n < 126 ? Buffer.from([0x80 | n]) : n < 65536 ? Buffer.from([0x80 | 126, n >> 8, n & 255])
                    : Buffer.concat([Buffer.from([0x80 | 127]), (b => (b.writeBigUInt64BE(BigInt(n)), b))(Buffer.alloc(8))]);
                const body = Buffer.from(payload);
                for (let i = 0; i < n; i++)
                    body[i] ^= mask[i & 3];
                socket.write(Buffer.concat([Buffer.from([0x80 | opcode]), size, mask, body]));
            };
            let buf = head, parts = [];
            socket.on('data', chunk => {
                buf = Buffer.concat([buf, chunk]);
                for (;;) {
                    if (buf.length < 2)
                        return;
                    let n = buf[1] & 127, at = 2;
                    if (n === 126) {
                        if (buf.length < 4) return;
                        n = buf.readUInt16BE(2);
                        at = 4;
                    } else if (n === 127) {
                        if (buf.length < 10) return;
                        n = Number(buf.readBigUInt64BE(2));
                        at = 10;
                    }
                    if (buf.length < at + n)
                        return;
                    const fin = buf[0] & 0x80, opcode = buf[0] & 15, payload = buf.subarray(at, at + n);
                    buf = buf.subarray(at + n);
                    if (opcode === 9) {
                        frame(10, payload);
                    } else if (opcode === 8) {
                        socket.end();
                    } else if (opcode === 0 || opcode === 1) {
                        parts.push(payload);
                        if (fin) {
                            const text = Buffer.concat(parts).toString('utf8');
                            parts = [];
                            onMessage(text);
                        }
                    }
                }
            });
            socket.on('error', () => {});
            resolve({
                send: text => frame(1, Buffer.from(text, 'utf8')),
                close: () => { try { frame(8, Buffer.alloc(0)); socket.end(); } catch {} },
            });
        });
        req.end();
    });
}
