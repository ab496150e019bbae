#pragma once
// The one way the program writes a file the researcher keeps: into a temporary
// file beside the destination, flushed to disk, then renamed over it. Until the
// rename the previous file stays as it was; a failure, an exception or a kill
// leaves at most a temporary whose name `e_arquivo_parcial` recognises, so that
// a later clean-up can remove it without touching anything else.
#include <filesystem>
#include <string_view>

namespace corvela {

class SaidaAtomica {
 public:
  // Creates the destination's folder when missing and reserves a fresh temporary
  // beside it. Throws FileError.
  explicit SaidaAtomica(std::filesystem::path destino);
  // Removes the temporary unless it was confirmed.
  ~SaidaAtomica();
  SaidaAtomica(const SaidaAtomica&) = delete;
  SaidaAtomica& operator=(const SaidaAtomica&) = delete;

  // Where the writer writes (a library that takes a file name gets this one).
  const std::filesystem::path& temporario() const { return temporario_; }
  const std::filesystem::path& destino() const { return destino_; }
  // Flushes the temporary to disk and renames it over the destination. Throws FileError.
  void confirmar();

 private:
  std::filesystem::path destino_;
  std::filesystem::path temporario_;
  bool confirmado_ = false;
};

// Whole contents written through a SaidaAtomica.
void escrever_arquivo_atomico(const std::filesystem::path& destino, std::string_view conteudo);

// True for the name of a temporary that a SaidaAtomica (or a backup) left behind.
bool e_arquivo_parcial(const std::filesystem::path& caminho);

}  // namespace corvela
