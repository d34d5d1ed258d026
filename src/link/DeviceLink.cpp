#include "link/DeviceLink.h"

#include "platform/SerialPort.h"

namespace kx5 {

DeviceLink::DeviceLink(EventLoop& loop, SerialPort& port, Host& host, LinkOwner& owner)
    : port_(port),
      engine_(loop, port, host, owner),
      dispatcher_(loop),
      assembler_([this](std::uint8_t type, const Bytes& data) {
        engine_.RecordReply(type, data);
        dispatcher_.DispatchReply(type, data);
      }) {
  port_.onReceive = [this](const Bytes& bytes) { assembler_.ComPortRxChar(bytes); };
}

DeviceLink::~DeviceLink() { port_.onReceive = nullptr; }

}  // namespace kx5
