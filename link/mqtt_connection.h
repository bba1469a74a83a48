// One connection to an MQTT broker through libmosquitto, owned: MQTT 5 (so that the
// broker can say why it refuses a publication), QoS 1, a last will, user name and
// password, TLS, and reconnection with backoff. Single-threaded: the owner drives it,
// either with Run() (one connection: waits for traffic up to a time) or, for many
// connections in one thread, with its socket in the owner's own poll() and
// HandleEvents() after it.
//
// A lost connection is tried again after 0.5 s, then after twice as long each time
// up to 30 s; a connection the broker accepted starts the backoff over. What was
// published while the connection was down is not kept here: the owner republishes
// its retained state from Handlers::connected, which runs after every accepted
// connection (the first one too), where subscriptions are made as well.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/broker_address.h"

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

namespace arealink {

struct ConnectionOptions {
  BrokerAddress broker;
  std::string clientId;  // empty: the broker picks one
  std::string username;  // empty: none
  std::string password;
  std::string caFile;  // mqtts: the CA to check the broker against; empty: the system's
  int keepAliveSeconds = 10;
  struct Will {
    std::string topic, payload;
  };
  std::optional<Will> will;  // retained, QoS 1
};

struct ConnectionHandlers {
  std::function<void()> connected;
  // The broker refused the connection itself (bad user name or password, not
  // authorised, ...): `why` in words. No retry follows; the owner decides.
  std::function<void(const std::string& why)> refused;
  std::function<void(const std::string& why)> lost;
  // A try to connect failed (the broker is not there, the name does not resolve,
  // ...): said once for each new reason until a connection is made.
  std::function<void(const std::string& why)> unreachable;
  // `retained`: the broker kept it and hands it to a new subscription (it may be old).
  std::function<void(std::string_view topic, std::span<const uint8_t> payload, bool retained)>
      message;
  // The broker answered a publication or a subscription with a refusal.
  std::function<void(const std::string& topic, const std::string& why)> publishRefused;
  std::function<void(const std::string& topic, const std::string& why)> subscribeRefused;
};

class MqttConnection {
 public:
  using Clock = std::chrono::steady_clock;

  // Throws std::runtime_error when the options cannot be set up (a CA file that
  // does not exist, no memory).
  MqttConnection(ConnectionOptions options, ConnectionHandlers handlers);
  ~MqttConnection();  // a clean disconnect: the broker does not send the will
  MqttConnection(const MqttConnection&) = delete;
  MqttConnection& operator=(const MqttConnection&) = delete;

  // Waits up to `timeoutMs` for traffic and handles it; connects when a try is due.
  void Run(int timeoutMs);

  // For an owner's poll(): the socket (-1 while there is none), whether it waits to
  // write, and the handling after poll() said what it said (either may be false).
  int Socket() const;
  bool WantsWrite() const;
  void HandleEvents(bool readable, bool writable);

  bool Connected() const { return state_ == State::kConnected; }
  bool Refused() const { return state_ == State::kRefused; }
  // Queues a QoS 1 publication; false when there is no connection (nothing is kept).
  bool Publish(const std::string& topic, std::span<const uint8_t> payload, bool retain);
  bool Publish(const std::string& topic, std::string_view payload, bool retain);
  bool Subscribe(const std::string& topic);
  // Ends the connection cleanly now (the will is not sent) and stops reconnecting.
  void Disconnect();

 private:
  enum class State { kIdle, kConnecting, kConnected, kWaiting, kRefused, kClosed };

  void Attempt();
  void Lose(const std::string& why);
  void Unreachable(const std::string& why);
  // The topic of the publication or subscription `mid`, no longer awaited.
  std::string TakePending(int mid);
  static void OnConnect(mosquitto*, void* self, int rc, int flags, const struct mqtt5__property*);
  static void OnDisconnect(mosquitto*, void* self, int rc, const struct mqtt5__property*);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                        const struct mqtt5__property*);
  static void OnPublish(mosquitto*, void* self, int mid, int reason, const struct mqtt5__property*);
  static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                          const struct mqtt5__property*);

  ConnectionOptions options_;
  ConnectionHandlers handlers_;
  mosquitto* mosq_ = nullptr;
  State state_ = State::kIdle;
  bool everConnected_ = false;
  Clock::time_point nextAttempt_{};
  std::chrono::milliseconds backoff_{500};
  std::string lastUnreachable_;
  // Topics of the publications and subscriptions awaiting the broker's answer,
  // by message id, for the refusals' messages; bounded by what is in flight.
  std::vector<std::pair<int, std::string>> pending_;
};

// libmosquitto's process-wide set-up, once per process (thread-safe).
void InitMqttLibrary();

}  // namespace arealink
