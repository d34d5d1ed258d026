#include "link/DeviceLink.h"

#include "platform/SerialPort.h"

namespace kx5 {

DeviceLink::DeviceLink(EventLoop& loop, SerialPort& port, Host& host, LinkOwner& owner)
    : port_(port),
      engine_(loop, port, host, owner),
      dispatcher_(loop),
      assembler_(loop, [this](std::uint8_t type, const Bytes& data) {
        engine_.RecordReply(type, data);
        waitsAtDispatch_.push_back(engine_.WaitCount());
        try {
          dispatcher_.DispatchReply(type, data);
        } catch (...) {
          waitsAtDispatch_.pop_back();
          throw;
        }
        waitsAtDispatch_.pop_back();
      }) {
  // A wait that began inside the innermost dispatch needs the frames now.
  assembler_.mayDeliverNested = [this] {
    return !waitsAtDispatch_.empty() && engine_.WaitCount() > waitsAtDispatch_.back();
  };
  // Bytes that came while deliveries were held may hold the reply of a wait just started.
  engine_.onWaitStarted = [this] { assembler_.ParseRxBuffer(); };
  port_.onReceive = [this](const Bytes& bytes) {
    // The engine learns each event's lone byte once its bytes are handled, a handler's exception or not.
    struct Note {
      DeviceLink& link;
      ~Note() { link.engine_.RecordRxChar(link.assembler_.LastRxChar()); }
    } note{*this};
    assembler_.ComPortRxChar(bytes);
  };
}

DeviceLink::~DeviceLink() { port_.onReceive = nullptr; }

}  // namespace kx5
