#pragma once
// Sends a file's new pages to the disk while a long write to it is still under
// way. The kernel keeps up to a tenth of the memory unwritten before it starts
// on its own, so the flush that ends a large write (a commit of a million
// records, a copy of the log back into the database) used to wait for all of
// it at once; started early, that writing overlaps the work that produces it.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace corvela {

class DescargaAntecipada {
 public:
  // Does nothing when the file does not exist (a database without a log) or
  // no thread can be started; never throws.
  explicit DescargaAntecipada(const std::filesystem::path& arquivo);
  ~DescargaAntecipada();
  DescargaAntecipada(const DescargaAntecipada&) = delete;
  DescargaAntecipada& operator=(const DescargaAntecipada&) = delete;

 private:
  void descarregar();

  int fd_ = -1;
  std::mutex trava_;
  std::condition_variable parar_;
  bool parando_ = false;
  std::thread thread_;
};

}  // namespace corvela
