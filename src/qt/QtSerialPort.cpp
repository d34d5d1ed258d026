#include "qt/QtSerialPort.h"

#include <QFileInfo>
#include <QTimer>

#include "platform/FileAccess.h"

namespace kx5 {

QtSerialPort::QtSerialPort() {
  // QSerialPort does not signal readyRead again until this slot has returned, and
  // the core's handlers may wait for a reply inside the receive event. So the
  // slot only reads; the bytes go on from a queued call, and whatever arrives
  // while that call still runs is read and handed on by the next one.
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    received_.append(port_.readAll());
    if (received_.isEmpty() || deliveryQueued_) return;
    deliveryQueued_ = true;
    QMetaObject::invokeMethod(
        &receiver_, [this] { deliver(); }, Qt::QueuedConnection);
  });
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { errorOccurred(error); });
}

QtSerialPort::~QtSerialPort() {
  onReceive = nullptr;
  onFailure = nullptr;
  if (port_.isOpen()) port_.close();
}

void QtSerialPort::open(const std::string& name) {
  if (port_.isOpen()) close();
  port_.setPortName(QString::fromStdString(name));
  path_ = name.starts_with('/') || name.starts_with('.') ? name : "/dev/" + name;
  port_.setBaudRate(baud_);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!port_.open(QIODevice::ReadWrite))
    throw SerialPortError(port_.errorString().toStdString(), openFault(name));
  port_.clearError();
  // The lines start down; the core raises them itself. A port without them refuses.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
}

PortFault QtSerialPort::openFault(const std::string& name) const {
  // Qt reports a port that another program holds locked as a PermissionError as
  // well; only a device this user may not read and write is the user's to mend.
  // On Windows a COM port has no file whose rights a user could change.
  if (port_.error() != QSerialPort::PermissionError) return PortFault::Other;
#ifdef Q_OS_WIN
  (void)name;
  return PortFault::Other;
#else
  (void)name;
  const QFileInfo device(QString::fromStdString(path_));
  return device.exists() && !(device.isReadable() && device.isWritable()) ? PortFault::NoPermission
                                                                          : PortFault::Other;
#endif
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
  received_.clear();  // a closed port drops what it has not handed on
}

void QtSerialPort::deliver() {
  deliveryQueued_ = false;
  QByteArray data;
  data.swap(received_);
  if (data.isEmpty() || !port_.isOpen() || !onReceive) return;
  onReceive(Bytes(data.begin(), data.end()));
}

void QtSerialPort::setBaudRate(int baud) {
  baud_ = baud;
  if (port_.isOpen()) port_.setBaudRate(baud);
}

void QtSerialPort::write(const Bytes& bytes) {
  if (!port_.isOpen() || bytes.empty()) return;
  port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // QSerialPort writes from the event loop, but a caller may pause without
  // handling events right after (the restart before the bootloader's two
  // seconds): the frame must be with the system when write returns.
  port_.flush();
  if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(kWriteLimit.count());
}

bool QtSerialPort::setDtr(bool on) {
  const bool done = port_.isOpen() && port_.setDataTerminalReady(on);
  port_.clearError();
  return done;
}

bool QtSerialPort::setRts(bool on) {
  const bool done = port_.isOpen() && port_.setRequestToSend(on);
  port_.clearError();
  return done;
}

void QtSerialPort::errorOccurred(QSerialPort::SerialPortError error) {
  // Only a vanished device ends the connection; refused modem lines and the like do not. A hung-up
  // line (an adapter pulled out) reads as its end, which Qt reports as a read error again and
  // again; Qt's text for either is whatever errno an earlier call left, so the system is asked.
  if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !port_.isOpen()) return;
#ifdef Q_OS_WIN
  const std::string gone;
#else
  const std::string gone = GoneLineCause(port_.handle(), path_);
#endif
  if (error == QSerialPort::ReadError && gone.empty()) return;
  const std::string message = gone.empty() ? port_.errorString().toStdString() : gone;
  // Closing the port from inside its own signal is not safe: report it from the queue, once.
  QTimer::singleShot(0, &port_, [this, message] {
    if (!port_.isOpen()) return;
    port_.close();
    if (onFailure) onFailure(message);
  });
}

}  // namespace kx5
