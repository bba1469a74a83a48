// A node-side MQTT client for the tests: publishes states the way a station would,
// and listens to what the page sends.

import { mqttModule } from './env.mjs';

export async function connectClient(broker, { username, password, clientId } = {}) {
  const mqtt = mqttModule();
  const client = mqtt.connect(broker.url, {
    protocolVersion: 5, clean: true, reconnectPeriod: 0, connectTimeout: 5000, username, password,
    clientId: clientId ?? 'tervane-test-' + Math.random().toString(16).slice(2, 10),
  });
  await new Promise((resolve, reject) => {
    client.once('connect', resolve);
    client.once('error', reject);
  });
  return client;
}

export function publish(client, topic, payload, { retain = false, qos = 1 } = {}) {
  return new Promise((resolve, reject) => {
    client.publish(topic, payload, { qos, retain }, (err) => (err ? reject(err) : resolve()));
  });
}

export async function subscribe(client, topic) {
  const received = [];
  client.on('message', (t, payload) => received.push({ topic: t, text: payload.toString() }));
  await new Promise((resolve, reject) => client.subscribe(topic, { qos: 1 }, (e) => (e ? reject(e) : resolve())));
  return received;
}

export function close(client) {
  return new Promise((resolve) => client.end(false, {}, resolve));
}
