/*
 * Turns exceptions, system error codes and SQLite result codes into Portuguese sentences for
 * people. Exceptions are told apart by their dynamic type, and those that carry an error code pass
 * it on to be described. Database codes have their own table, which gives a whole sentence with
 * advice, while a system description is a fragment without a full stop that the caller puts into a
 * sentence.
 */
#include "common/mensagem_de_falha.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <new>

namespace corvela {

std::string descrever_erro_do_sistema(const std::error_code& codigo) {
  // The same number means different things in different categories: std::io_errc::stream is 1,
  // which is also EPERM on Linux. Only these two categories are compared with errno values; others
  // supply their own text.
  if (codigo.category() != std::generic_category() && codigo.category() != std::system_category())
    return codigo.message();
  switch (codigo.value()) {
    case ENOENT:
      return "o arquivo ou a pasta não existe";
    case EACCES:
    case EPERM:
      return "não há permissão de acesso";
    case EROFS:
      return "o disco ou a pasta é somente leitura";
    case ENOSPC:
    case EDQUOT:
      return "o disco está cheio";
    case ENAMETOOLONG:
      return "o nome do arquivo é longo demais";
    case EISDIR:
      return "o caminho é uma pasta, não um arquivo";
    case ENOTDIR:
      return "uma parte do caminho não é uma pasta";
    case EEXIST:
      return "o arquivo já existe";
    case EIO:
      return "falha de leitura ou gravação no disco";
    case ELOOP:
      return "o caminho passa por links simbólicos que apontam uns para os outros";
    case EFBIG:
      return "o arquivo ultrapassou o tamanho permitido";
    default:
      return codigo.message();
  }
}

std::string mensagem_do_banco(int codigo_sqlite, const std::string& detalhe) {
  // The low byte of an extended result code is its primary code: SQLITE_IOERR_READ is 266, and 266
  // & 0xff is 10, SQLITE_IOERR. Both forms therefore reach the same message.
  switch (codigo_sqlite & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "O projeto está em uso por outro programa ou janela e continuou bloqueado. Conclua ou feche a outra "
             "operação e tente de novo.";
    case SQLITE_READONLY:
      return "O projeto não pode ser gravado: a pasta ou o banco do projeto está somente leitura. Copie o projeto "
             "para uma pasta com permissão de escrita.";
    case SQLITE_FULL:
      return "O disco está cheio: não há espaço para gravar no projeto. Libere espaço e tente de novo.";
    case SQLITE_IOERR:
      return "Falha de leitura ou gravação no disco do projeto. Verifique se o dispositivo está conectado e tem "
             "espaço livre.";
    case SQLITE_CANTOPEN:
      return "Não foi possível abrir o banco do projeto. Verifique se a pasta existe e se há permissão de acesso.";
    case SQLITE_NOMEM:
      return "Memória insuficiente para concluir a operação no banco do projeto.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "O banco do projeto está danificado ou não é um banco SQLite.";
    default:
      return "Falha no banco do projeto: " + detalhe;
  }
}

std::string mensagem_de_falha(const std::exception& e) {
  // filesystem_error derives from system_error, so it must be tested first, or the path would be
  // lost from the message.
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    std::string caminho = fs->path1().empty() ? "" : " (" + fs->path1().string() + ")";
    return "Não foi possível concluir a operação com o arquivo" + caminho + ": " +
           descrever_erro_do_sistema(fs->code()) + ".";
  }
  // Also catches std::ios_base::failure, whose stream category is then described by its own text.
  if (const auto* sistema = dynamic_cast<const std::system_error*>(&e))
    return "Falha do sistema: " + descrever_erro_do_sistema(sistema->code()) + ".";
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return "Memória insuficiente para concluir a operação. Feche outros programas ou trabalhe com um corpus menor.";
  return e.what();
}

}  // namespace corvela
