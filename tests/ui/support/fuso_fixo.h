#pragma once
// The process's time zone fixed for one test (times shown to people depend on it), restored afterwards.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace corvela::teste_ui {

class FusoFixo {
 public:
  explicit FusoFixo(const char* fuso) : anterior_(qgetenv("TZ")), havia_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", fuso);
    tzset();
  }
  ~FusoFixo() {
    if (havia_)
      qputenv("TZ", anterior_);
    else
      qunsetenv("TZ");
    tzset();
  }
  FusoFixo(const FusoFixo&) = delete;
  FusoFixo& operator=(const FusoFixo&) = delete;

 private:
  QByteArray anterior_;
  bool havia_;
};

}  // namespace corvela::teste_ui
