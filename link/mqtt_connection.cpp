// One owned connection to an MQTT broker (mqtt_connection.h).
#include "mqtt_connection.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace arealink {
namespace {

// Waits between attempts double from 0.5 s up to the cap: 0.5, 1, 2, 4, 8, 16, 30, 30 s, and so
// on.
constexpr std::chrono::milliseconds kFirstBackoff{500};
constexpr std::chrono::milliseconds kLastBackoff{30000};
// Caps the list of unacknowledged message ids; an acknowledgement for an id past the cap is
// reported with the topic "a topic".
constexpr size_t kMaxPending = 4096;

// libmosquitto says why TLS failed only in its log ("OpenSSL Error[0]:
// error:0A000086:SSL routines::certificate verify failed"): the last such line is
// kept, per thread, for the message of the failure that follows.
thread_local std::string lastTlsError;

// Only error lines from OpenSSL are kept, and only the text after their last ':'. A line without
// ':' is kept whole.
void OnLog(mosquitto*, void*, int level, const char* text) {
  if (level != MOSQ_LOG_ERR || !text) return;
  std::string_view line(text);
  if (!line.starts_with("OpenSSL Error")) return;
  size_t reason = line.rfind(':');
  lastTlsError = std::string(reason == std::string_view::npos ? line : line.substr(reason + 1));
}

// What went wrong, in the words of whoever knows: the system for a socket error,
// OpenSSL (through the log) for TLS, libmosquitto otherwise.
std::string LibraryError(int rc) {
  // errno is read right after the failing call, before anything else can change it.
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  if (rc == MOSQ_ERR_TLS) {
    std::string reason = lastTlsError.empty() ? "the handshake failed" : lastTlsError;
    // Cleared once used, so a later TLS failure with no log line says "the handshake failed"
    // rather than repeating an old reason.
    lastTlsError.clear();
    return "TLS: " + reason;
  }
  return mosquitto_strerror(rc);
}

std::string ReasonText(int reason) {
  return std::string(mosquitto_reason_string(reason)) + " (reason " + std::to_string(reason) + ")";
}

}  // namespace

// call_once makes the library's global set-up run once per process, however many connections are
// made and from whichever threads.
void InitMqttLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

MqttConnection::MqttConnection(ConnectionOptions options, ConnectionHandlers handlers)
    : options_(std::move(options)), handlers_(std::move(handlers)) {
  InitMqttLibrary();
  // `this` is the user data the static callbacks cast back to the object. An empty client id
  // passes null, so the library picks a random id, which it allows only with a clean session as
  // requested here.
  mosq_ =
      mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(), true, this);
  if (!mosq_) throw std::runtime_error("cannot set up an MQTT client (out of memory)");
  // MQTT 5 is needed for the reason codes that the publish and subscribe callbacks test against
  // 0x80.
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
  // How many QoS 1 messages the broker may have on the way to this client before
  // it waits for their acknowledgements (MQTT 5's receive maximum). The library's 20
  // makes a subscriber to a fleet's states a queue at the broker, which drops what
  // overflows; a thousand keeps them moving.
  mosquitto_int_option(mosq_, MOSQ_OPT_RECEIVE_MAXIMUM, 1000);
  mosquitto_connect_v5_callback_set(mosq_, OnConnect);
  mosquitto_disconnect_v5_callback_set(mosq_, OnDisconnect);
  mosquitto_message_v5_callback_set(mosq_, OnMessage);
  mosquitto_publish_v5_callback_set(mosq_, OnPublish);
  mosquitto_subscribe_v5_callback_set(mosq_, OnSubscribe);
  mosquitto_log_callback_set(mosq_, OnLog);
  // A constructor that throws never runs the destructor, so the client is destroyed here before
  // the exception leaves.
  auto check = [this](int rc, const char* what) {
    if (rc == MOSQ_ERR_SUCCESS) return;
    std::string why = std::string(what) + ": " + mosquitto_strerror(rc);
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    throw std::runtime_error(why);
  };
  // An empty password is passed as null, so the broker gets a user name without a password.
  if (!options_.username.empty())
    check(
        mosquitto_username_pw_set(mosq_, options_.username.c_str(),
                                  options_.password.empty() ? nullptr : options_.password.c_str()),
        "user name");
  // The will is sent at QoS 1 and retained, so the broker keeps it for late subscribers after this
  // client drops.
  if (options_.will)
    check(mosquitto_will_set_v5(mosq_, options_.will->topic.c_str(),
                                int(options_.will->payload.size()), options_.will->payload.data(),
                                1, true, nullptr),
          "last will");
  // Without --ca-file, the broker is checked against the operating system's certificate store and
  // the /etc/ssl/certs directory.
  if (options_.broker.tls) {
    if (options_.caFile.empty()) {
      check(mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1), "TLS");
      check(mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr), "TLS");
    } else {
      check(mosquitto_tls_set(mosq_, options_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr),
            ("--ca-file " + options_.caFile).c_str());
    }
  }
}

MqttConnection::~MqttConnection() {
  if (!mosq_) return;
  Disconnect();
  mosquitto_destroy(mosq_);
}

// The first attempt passes host, port and keep-alive. Later ones, after a success or a failure
// that set nextAttempt_, reuse what the library kept. A failed start is reported as unreachable
// and waits out the back-off like a lost connection.
void MqttConnection::Attempt() {
  state_ = State::kConnecting;
  int rc =
      everConnected_ || nextAttempt_ != Clock::time_point{}
          ? mosquitto_reconnect_async(mosq_)
          : mosquitto_connect_bind_async(mosq_, options_.broker.host.c_str(), options_.broker.port,
                                         options_.keepAliveSeconds, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) {
    std::string why = LibraryError(rc);
    Unreachable(why);
    Lose(why);
  }
}

// The same reason is reported only once, so a broker that stays down for hours gives one line. A
// successful connect clears it, so the next outage is reported again.
void MqttConnection::Unreachable(const std::string& why) {
  if (why == lastUnreachable_) return;
  lastUnreachable_ = why;
  if (handlers_.unreachable)
    handlers_.unreachable("cannot reach the broker at " + options_.broker.Url() + ": " + why +
                          "; trying again");
}

// Refused and closed are final states; nothing reconnects from them. Pending ids are dropped
// because a dead session will never acknowledge them. The wait used now is the current back-off,
// and the next one is doubled. The lost handler fires only for a connection that was up, since
// failed attempts went through Unreachable.
void MqttConnection::Lose(const std::string& why) {
  if (state_ == State::kClosed || state_ == State::kRefused) return;
  bool wasConnected = state_ == State::kConnected;
  state_ = State::kWaiting;
  pending_.clear();
  nextAttempt_ = Clock::now() + backoff_;
  backoff_ = std::min(backoff_ * 2, kLastBackoff);
  if (wasConnected && handlers_.lost) handlers_.lost(why);
}

// One step of the event loop, called repeatedly by the commands. It starts an attempt when one is
// due and waits at most timeoutMs for the socket.
void MqttConnection::Run(int timeoutMs) {
  if (state_ == State::kIdle || (state_ == State::kWaiting && Clock::now() >= nextAttempt_))
    Attempt();
  int socket = Socket();
  if (socket < 0) {
    // Nothing to wait on: sleep until the next try is due, or the time is up.
    auto wait = std::chrono::milliseconds(timeoutMs);
    // Without a socket, the sleep is shortened to the time left before the next attempt, rounded
    // up. For example, with 20 ms asked and 3.2 ms left, it sleeps 4 ms rather than waking just
    // early and spinning.
    if (state_ == State::kWaiting)
      wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(
                                std::max(nextAttempt_ - Clock::now(), Clock::duration::zero())));
    poll(nullptr, 0, int(wait.count()));
    return;
  }
  // POLLOUT is asked for only while the library has bytes queued; otherwise poll would return at
  // once on a socket that is nearly always writable.
  pollfd p{socket, short(POLLIN | (WantsWrite() ? POLLOUT : 0)), 0};
  int ready = poll(&p, 1, timeoutMs);
  // Hang-up and error count as readable, so the read call is the one that meets and reports them.
  bool readable = ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
  bool writable = ready > 0 && (p.revents & POLLOUT);
  HandleEvents(readable, writable);
}

// Outside connecting and connected there is no socket worth waiting on. Run then sleeps instead.
int MqttConnection::Socket() const {
  if (state_ != State::kConnecting && state_ != State::kConnected) return -1;
  return mosquitto_socket(mosq_);
}

bool MqttConnection::WantsWrite() const { return Socket() >= 0 && mosquitto_want_write(mosq_); }

// Read, then write, then the library's housekeeping, which includes keep-alive pings. Socket is
// checked again before each step because callbacks run during a read can close, refuse or lose the
// connection.
void MqttConnection::HandleEvents(bool readable, bool writable) {
  if (state_ == State::kIdle || (state_ == State::kWaiting && Clock::now() >= nextAttempt_)) {
    Attempt();
    return;
  }
  if (Socket() < 0) return;
  int rc = MOSQ_ERR_SUCCESS;
  if (readable) rc = mosquitto_loop_read(mosq_, 16);
  if (rc == MOSQ_ERR_SUCCESS && Socket() >= 0 && (writable || mosquitto_want_write(mosq_)))
    rc = mosquitto_loop_write(mosq_, 16);
  if (rc == MOSQ_ERR_SUCCESS && Socket() >= 0) rc = mosquitto_loop_misc(mosq_);
  if (rc != MOSQ_ERR_SUCCESS) {
    bool connecting = state_ == State::kConnecting;
    std::string why = LibraryError(rc);
    if (connecting) Unreachable(why);
    // Socket errors and lost connections are told to the lost handler in plain words. While
    // connecting, the precise reason has already gone to Unreachable.
    Lose(rc == MOSQ_ERR_ERRNO || rc == MOSQ_ERR_CONN_LOST ? std::string("connection lost") : why);
  }
}

// QoS 1. False when not connected or when the library will not queue the message. The message id
// is kept so that a refusal in OnPublish can name its topic.
bool MqttConnection::Publish(const std::string& topic, std::span<const uint8_t> payload,
                             bool retain) {
  if (state_ != State::kConnected) return false;
  int mid = 0;
  int rc = mosquitto_publish_v5(mosq_, &mid, topic.c_str(), int(payload.size()), payload.data(), 1,
                                retain, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) return false;
  if (pending_.size() < kMaxPending) pending_.emplace_back(mid, topic);
  return true;
}

// The text's bytes are sent as they are, with no terminating NUL.
bool MqttConnection::Publish(const std::string& topic, std::string_view payload, bool retain) {
  return Publish(
      topic,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()),
      retain);
}

// QoS 1 with no subscription options. The id is kept so that a refusal can name the filter.
bool MqttConnection::Subscribe(const std::string& topic) {
  if (state_ != State::kConnected) return false;
  int mid = 0;
  if (mosquitto_subscribe_v5(mosq_, &mid, topic.c_str(), 1, 0, nullptr) != MOSQ_ERR_SUCCESS)
    return false;
  if (pending_.size() < kMaxPending) pending_.emplace_back(mid, topic);
  return true;
}

void MqttConnection::Disconnect() {
  bool open = state_ == State::kConnected || state_ == State::kConnecting;
  state_ = State::kClosed;  // first: the disconnect callback must not count this as a loss
  if (open) {
    mosquitto_disconnect_v5(mosq_, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    // Let the DISCONNECT packet (and anything queued before it) reach the socket.
    for (int i = 0; i < 10 && mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_); ++i)
      mosquitto_loop_write(mosq_, 16);
  }
}

// A linear search over at most kMaxPending entries. Ids past the cap, or ids cleared by a lost
// connection, give "a topic".
std::string MqttConnection::TakePending(int mid) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [mid](const auto& p) { return p.first == mid; });
  if (it == pending_.end()) return "a topic";
  std::string topic = std::move(it->second);
  pending_.erase(it);
  return topic;
}

void MqttConnection::OnConnect(mosquitto*, void* self, int rc, int, const mqtt5__property*) {
  auto* c = static_cast<MqttConnection*>(self);
  if (rc != 0) {
    c->state_ = State::kRefused;
    if (c->handlers_.refused) c->handlers_.refused(ReasonText(rc));
    return;
  }
  c->state_ = State::kConnected;
  c->everConnected_ = true;
  c->lastUnreachable_.clear();
  c->backoff_ = kFirstBackoff;
  if (c->handlers_.connected) c->handlers_.connected();
}

// Disconnects that this object caused, and those after a refusal, are not losses.
void MqttConnection::OnDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*) {
  auto* c = static_cast<MqttConnection*>(self);
  if (c->state_ == State::kClosed || c->state_ == State::kRefused) return;
  c->Lose(rc == 0 ? std::string("the broker closed the connection")
                  : "connection lost: " + std::string(mosquitto_reason_string(rc)));
}

// A message without a topic or with a negative length is dropped before the handler sees it.
void MqttConnection::OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                               const mqtt5__property*) {
  auto* c = static_cast<MqttConnection*>(self);
  if (!c->handlers_.message || !message->topic || message->payloadlen < 0) return;
  c->handlers_.message(message->topic,
                       std::span<const uint8_t>(static_cast<const uint8_t*>(message->payload),
                                                size_t(message->payloadlen)),
                       message->retain);
}

// The pending entry is removed whether or not the publish failed. Reason codes of 0x80 and above
// are MQTT 5 failures, such as not authorized.
void MqttConnection::OnPublish(mosquitto*, void* self, int mid, int reason,
                               const mqtt5__property*) {
  auto* c = static_cast<MqttConnection*>(self);
  std::string topic = c->TakePending(mid);
  if (reason >= 0x80 && c->handlers_.publishRefused)
    c->handlers_.publishRefused(topic, ReasonText(reason));
}

// Each Subscribe sends one filter, so every refused code in the list belongs to the same topic.
void MqttConnection::OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                                 const mqtt5__property*) {
  auto* c = static_cast<MqttConnection*>(self);
  std::string topic = c->TakePending(mid);
  for (int i = 0; i < count; ++i)
    if (granted[i] >= 0x80 && c->handlers_.subscribeRefused)
      c->handlers_.subscribeRefused(topic, ReasonText(granted[i]));
}

}  // namespace arealink
