#include "common/descarga_antecipada.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace corvela {

namespace {

// Often enough that a few hundred megabytes at most are left for the flush,
// rarely enough that a short write never gets here.
constexpr auto INTERVALO = std::chrono::milliseconds(250);

}  // namespace

DescargaAntecipada::DescargaAntecipada(const std::filesystem::path& arquivo) {
#ifdef __linux__
  fd_ = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  try {
    thread_ = std::thread([this] { descarregar(); });
  } catch (const std::system_error&) {
    // Only a matter of speed: the write goes on without it.
  }
#else
  (void)arquivo;
#endif
}

DescargaAntecipada::~DescargaAntecipada() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> t(trava_);
      parando_ = true;
    }
    parar_.notify_one();
    thread_.join();
  }
  if (fd_ >= 0) ::close(fd_);
}

void DescargaAntecipada::descarregar() {
  std::unique_lock<std::mutex> t(trava_);
  while (!parar_.wait_for(t, INTERVALO, [this] { return parando_; })) {
#ifdef __linux__
    // Starts writing whatever of the file is dirty and returns at once.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }
}

}  // namespace corvela
