#pragma once
// A stage's new version, its research records and its journal events are
// committed together: a stop between them must never leave a version that
// the audit trail does not explain.
#include <memory>

namespace corvela {

class ProjectStore;
class TransacaoProjeto;

class GravacaoDaEtapa {
 public:
  // Opens the project's write transaction; does nothing without a project.
  explicit GravacaoDaEtapa(ProjectStore* store);
  ~GravacaoDaEtapa();
  GravacaoDaEtapa(const GravacaoDaEtapa&) = delete;
  GravacaoDaEtapa& operator=(const GravacaoDaEtapa&) = delete;

  // Commits every write made since construction; without it they are rolled back.
  void concluir();

 private:
  std::unique_ptr<TransacaoProjeto> transacao_;
};

}  // namespace corvela
