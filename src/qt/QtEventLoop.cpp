#include "qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <thread>

namespace kx5 {

namespace {

class QtTimer : public Timer {
 public:
  QtTimer(Millis period, std::function<void()> callback) : callback_(std::move(callback)) {
    timer_.setInterval(period);
    timer_.setTimerType(Qt::PreciseTimer);
    // The QTimer only posts the tick; the tick runs from the event queue, where a
    // nested loop started inside it still receives the next ones.
    QObject::connect(&timer_, &QTimer::timeout, &receiver_, [this] {
      QMetaObject::invokeMethod(
          &receiver_, [this] { tick(); }, Qt::QueuedConnection);
    });
  }

  void setEnabled(bool enabled) override {
    if (enabled == timer_.isActive()) return;
    if (enabled) {
      timer_.start();
    } else {
      timer_.stop();
    }
  }
  bool isEnabled() const override { return timer_.isActive(); }

 private:
  void tick() {
    // A tick queued before the timer was stopped is dropped.
    if (timer_.isActive() && callback_) callback_();
  }

  std::function<void()> callback_;
  QObject receiver_;  // destroyed with the timer, taking its queued ticks with it
  QTimer timer_;
};

}  // namespace

QtEventLoop::QtEventLoop() { clock_.start(); }

QtEventLoop::~QtEventLoop() = default;

Millis QtEventLoop::now() const { return Millis(clock_.elapsed()); }

void QtEventLoop::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventLoop::waitForEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtEventLoop::sleep(Millis duration) { std::this_thread::sleep_for(duration); }

void QtEventLoop::post(Millis delay, std::function<void()> callback) {
  QTimer::singleShot(delay, Qt::PreciseTimer, &context_, std::move(callback));
}

std::unique_ptr<Timer> QtEventLoop::createTimer(Millis period, std::function<void()> callback) {
  return std::make_unique<QtTimer>(period, std::move(callback));
}

}  // namespace kx5
