#include "platform/csv.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <memory>
#include <span>
#include <string_view>
#include <thread>

#include "common/arquivos.h"
#include "common/busca_bytes.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/paralelo.h"
#include "common/utf8_valido.h"
#include "platform/arquivo_saida.h"
#include "platform/csv_formato.h"
#include "platform/limites_leitura.h"
#include "platform/texto_celula.h"

namespace corvela {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The whole file mapped into memory at once (corpora run to hundreds of
// megabytes; a copy would double them); read normally when it cannot be mapped.
class Conteudo {
 public:
  explicit Conteudo(const std::filesystem::path& caminho) {
    tamanho_de_arquivo_comum(caminho);
    int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        mapa_ = p;
        tamanho_ = static_cast<size_t>(info.st_size);
      }
    }
    if (fd >= 0) ::close(fd);
    if (!mapa_) copia_ = ler_arquivo(caminho);  // its errors say what went wrong
  }
  ~Conteudo() {
    if (mapa_) ::munmap(mapa_, tamanho_);
  }
  Conteudo(const Conteudo&) = delete;
  Conteudo& operator=(const Conteudo&) = delete;

  std::string_view texto() const {
    return mapa_ ? std::string_view(static_cast<const char*>(mapa_), tamanho_) : std::string_view(copia_);
  }

  // Gives back the mapped pages wholly before `posicao`, a point of the text,
  // which is no longer read; they would be read from the file again if it were.
  // A point of a converted copy of the text gives back nothing: the pages
  // before it would be someone else's memory.
  void dispensar_antes_de(const char* posicao) {
    if (!mapa_) return;
    const auto inicio = reinterpret_cast<uintptr_t>(mapa_), ponto = reinterpret_cast<uintptr_t>(posicao);
    if (ponto < inicio || ponto - inicio > tamanho_) return;
    const auto pagina = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t ate = (ponto - inicio) / pagina * pagina;
    if (ate <= dispensado_) return;
    ::madvise(static_cast<char*>(mapa_) + dispensado_, ate - dispensado_, MADV_DONTNEED);
    dispensado_ = ate;
  }

 private:
  void* mapa_ = nullptr;
  size_t tamanho_ = 0;
  size_t dispensado_ = 0;
  std::string copia_;
};

// Splits the text into records of fields, one call per record. Fields are
// views into the text; a field that needs unescaping lives in `escapados`.
class Leitor {
 public:
  Leitor(std::string_view texto, char separador) : t_(texto), separador_(separador) {
    fim_do_campo_[static_cast<unsigned char>(separador)] = true;
    fim_do_campo_['\n'] = fim_do_campo_['\r'] = true;
  }

  bool fim() const { return p_ >= t_.size(); }
  size_t posicao() const { return p_; }

  // Reads one record into `campos`; returns false for a blank line.
  bool registro(std::vector<std::string_view>& campos) {
    campos.clear();
    if (fim_de_linha()) return false;
    while (true) {
      campos.push_back(campo());
      if (fim() || fim_de_linha()) return true;
      ++p_;  // the separator
    }
  }

 private:
  // Consumes a line end at the cursor.
  bool fim_de_linha() {
    if (p_ < t_.size() && t_[p_] == '\n') {
      ++p_;
      return true;
    }
    if (p_ < t_.size() && t_[p_] == '\r') {
      p_ += (p_ + 1 < t_.size() && t_[p_ + 1] == '\n') ? 2 : 1;
      return true;
    }
    return false;
  }

  size_t ate_o_fim_do_campo(size_t p) const {
    const char* d = t_.data();
    while (p < t_.size() && !fim_do_campo_[static_cast<unsigned char>(d[p])]) ++p;
    return p;
  }

  std::string_view campo() {
    if (p_ < t_.size() && t_[p_] == '"') return entre_aspas();
    size_t inicio = p_;
    p_ = ate_o_fim_do_campo(p_);
    return t_.substr(inicio, p_ - inicio);
  }

  std::string_view entre_aspas() {
    size_t abertura = p_++;
    std::string* montado = nullptr;
    size_t inicio = p_;
    while (true) {
      const void* achado = std::memchr(t_.data() + p_, '"', t_.size() - p_);
      if (!achado)
        throw ValueError("Aspas não fechadas no CSV a partir da linha " + std::to_string(linha_de(t_, abertura)) + ".");
      size_t q = static_cast<const char*>(achado) - t_.data();
      p_ = q + 1;
      if (p_ < t_.size() && t_[p_] == '"') {  // a doubled quote inside the field
        if (!montado) montado = &escapados_.emplace_back();
        montado->append(t_.data() + inicio, q + 1 - inicio);
        inicio = ++p_;
        continue;
      }
      // Text after the closing quote belongs to the field, as lenient readers do.
      size_t fim = ate_o_fim_do_campo(p_);
      if (!montado && fim == p_) return t_.substr(inicio, q - inicio);
      if (!montado) montado = &escapados_.emplace_back();
      montado->append(t_.data() + inicio, q - inicio);
      montado->append(t_.data() + p_, fim - p_);
      p_ = fim;
      return *montado;
    }
  }

  std::string_view t_;
  char separador_;
  std::array<bool, 256> fim_do_campo_{};
  size_t p_ = 0;
  std::deque<std::string> escapados_;
};

bool precisa_aspas(std::string_view s) { return primeiro_de<',', '"', '\n', '\r'>(s) < s.size(); }

void anexar_campo(std::string& out, std::string_view s) {
  if (!precisa_aspas(s)) {
    out += s;
    return;
  }
  out += '"';
  for (size_t aspa; (aspa = s.find('"')) != std::string_view::npos; s.remove_prefix(aspa + 1)) {
    out.append(s.substr(0, aspa + 1));
    out += '"';
  }
  out += s;
  out += '"';
}

bool abre_formula(std::string_view s) {
  return !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r');
}

void anexar_campo_de_texto(std::string& out, std::string_view s, const OpcoesCsv& opcoes) {
  if (!opcoes.proteger_formulas || !abre_formula(s)) return anexar_campo(out, s);
  anexar_campo(out, "'" + std::string(s));
}

// The rows are typed a round at a time, and the text behind a round is given
// back once it is typed: a file's pages and its cells are never held whole at
// the same time.
constexpr size_t kLinhasPorRodada = 1 << 16;

// One round's fields in a single block, column after column: let go at once
// when the round is typed, a block that large goes straight back to the system.
class CamposDaRodada {
 public:
  CamposDaRodada(size_t largura, size_t capacidade)
      : largura_(largura), capacidade_(std::max<size_t>(capacidade, 1)), campos_(largura_ * capacidade_) {}

  // Fields past the row's end are empty.
  void adicionar(const std::vector<std::string_view>& linha) {
    if (linhas_ == capacidade_) crescer();
    for (size_t c = 0; c < largura_; ++c)
      campos_[c * capacidade_ + linhas_] = c < linha.size() ? linha[c] : std::string_view();
    ++linhas_;
  }
  std::span<const std::string_view> coluna(size_t c) const { return {campos_.data() + c * capacidade_, linhas_}; }

 private:
  // The line count the round was sized by is a guess (quoted line breaks, lone carriage returns).
  void crescer() {
    const size_t nova = std::min(capacidade_ * 2, kLinhasPorRodada);
    std::vector<std::string_view> maior(largura_ * nova);
    for (size_t c = 0; c < largura_; ++c)
      std::copy_n(campos_.begin() + static_cast<std::ptrdiff_t>(c * capacidade_), linhas_,
                  maior.begin() + static_cast<std::ptrdiff_t>(c * nova));
    campos_ = std::move(maior);
    capacidade_ = nova;
  }

  size_t largura_;
  size_t capacidade_;
  size_t linhas_ = 0;
  std::vector<std::string_view> campos_;
};

struct CamposDoCsv {
  std::vector<std::string> nomes;
  std::vector<CamposDaRodada> rodadas;
  std::vector<const char*> inicio_das_rodadas;  // where the first row of each round begins in the text
  size_t linhas = 0;
};

// The header's names and every row's fields, round by round; a field that
// had quotes to undo is held by the reader.
CamposDoCsv separar_campos(Leitor& leitor, std::string_view texto, const std::filesystem::path& caminho) {
  std::vector<std::string_view> campos;
  while (!leitor.fim() && !leitor.registro(campos)) {
  }
  verificar_colunas(campos.size(), caminho);
  CamposDoCsv csv;
  csv.nomes = nomes_unicos(std::vector<std::string>(campos.begin(), campos.end()));
  const size_t largura = csv.nomes.size();
  // Rows shorter than the header are padded, so the cells are bounded, not the lines.
  size_t teto = linhas_aceitas(largura, texto.size());
  size_t estimativa = static_cast<size_t>(std::count(texto.begin(), texto.end(), '\n'));
  size_t& linhas = csv.linhas;
  while (!leitor.fim()) {
    size_t inicio = leitor.posicao();
    if (!leitor.registro(campos)) continue;
    if (linhas % kLinhasPorRodada == 0) {
      csv.inicio_das_rodadas.push_back(texto.data() + inicio);
      csv.rodadas.emplace_back(largura, std::min({kLinhasPorRodada, teto, std::max(estimativa, linhas + 1) - linhas}));
    }
    if (++linhas > teto) verificar_celulas(linhas, largura, texto.size(), caminho);
    if (campos.size() > largura)
      throw ValueError("A linha " + std::to_string(linha_de(texto, inicio)) + " do CSV tem " +
                       std::to_string(campos.size()) + " campos; o cabeçalho tem " + std::to_string(largura) + ".");
    csv.rodadas.back().adicionar(campos);
  }
  return csv;
}

// Each column's type, decided over all of its texts; the columns of a large
// file are shared among the cores.
std::vector<TipoDosTextos> tipos_das_colunas(const CamposDoCsv& csv) {
  std::vector<TipoDosTextos> tipos(csv.nomes.size());
  std::atomic<size_t> proxima{0};
  auto decidir = [&] {
    for (size_t i; (i = proxima++) < tipos.size();) {
      PartesDeTextos partes;
      for (const CamposDaRodada& rodada : csv.rodadas) partes.push_back(rodada.coluna(i));
      tipos[i] = tipo_dos_textos(partes);
    }
  };
  const size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
  const size_t ajudantes = csv.linhas < 100000 ? 0 : std::min(nucleos, tipos.size()) - 1;
  std::vector<std::future<void>> outros;
  for (size_t t = 0; t < ajudantes; ++t) outros.push_back(std::async(std::launch::async, decidir));
  decidir();
  for (auto& f : outros) f.get();
  return tipos;
}

std::vector<std::vector<Value>> tipar_colunas(CamposDoCsv& csv, Conteudo& conteudo) {
  const std::vector<TipoDosTextos> tipos = tipos_das_colunas(csv);
  std::vector<std::vector<Value>> tipadas(csv.nomes.size());
  for (auto& coluna : tipadas) coluna.reserve(csv.linhas);
  for (size_t rodada = 0, base = 0; base < csv.linhas; ++rodada, base += kLinhasPorRodada) {
    const size_t fim = std::min(base + kLinhasPorRodada, csv.linhas);
    for (auto& coluna : tipadas) coluna.resize(fim);
    em_paralelo(fim - base, [&](size_t inicio, size_t parada) {
      for (size_t c = 0; c < tipadas.size(); ++c) {
        const std::span<const std::string_view> campos = csv.rodadas[rodada].coluna(c);
        for (size_t i = inicio; i < parada; ++i) tipadas[c][base + i] = tipar_texto(campos[i], tipos[c]);
      }
    });
    csv.rodadas[rodada] = CamposDaRodada(0, 0);
    if (rodada + 1 < csv.inicio_das_rodadas.size()) conteudo.dispensar_antes_de(csv.inicio_das_rodadas[rodada + 1]);
  }
  return tipadas;
}

}  // namespace

CsvLido ler_csv_com_formato(const std::filesystem::path& caminho, const OpcoesLeituraCsv& opcoes) {
  Conteudo conteudo(caminho);
  std::string_view texto = conteudo.texto();
  CsvLido lido;
  lido.formato.codificacao = opcoes.codificacao ? *opcoes.codificacao : detectar_codificacao(texto);
  // Detection found the whole text valid UTF-8 already.
  const bool utf8_conferido = !opcoes.codificacao && lido.formato.codificacao == CODIFICACAO_UTF8;
  if (texto.starts_with(kBom)) texto.remove_prefix(kBom.size());
  // A Windows-1252 file is read through its UTF-8 form; the stored text is always UTF-8.
  std::string convertido;
  if (lido.formato.codificacao == CODIFICACAO_WINDOWS_1252) {
    convertido = de_windows_1252(texto);
    // The file's own bytes are not read again.
    conteudo.dispensar_antes_de(texto.data() + texto.size());
    texto = convertido;
  }
  lido.formato.separador = opcoes.separador.value_or(detectar_separador(texto));
  // The encoding is checked on another thread while the fields are split, as
  // neither needs the other; a file that is not UTF-8 is still refused as such
  // before any other fault in it is reported.
  std::future<size_t> conferencia = std::async(
      texto.size() > (1u << 20) && !utf8_conferido ? std::launch::async : std::launch::deferred,
      [texto, utf8_conferido] { return utf8_conferido ? std::string_view::npos : posicao_utf8_invalido(texto); });
  auto exigir_utf8 = [&] {
    if (size_t ruim = conferencia.get(); ruim != std::string_view::npos)
      throw ValueError("O CSV não está em UTF-8 (linha " + std::to_string(linha_de(texto, ruim)) + ").");
  };
  Leitor leitor(texto, lido.formato.separador);
  CamposDoCsv csv;
  try {
    csv = separar_campos(leitor, texto, caminho);
  } catch (...) {
    exigir_utf8();
    throw;
  }
  exigir_utf8();
  std::vector<std::vector<Value>> tipadas = tipar_colunas(csv, conteudo);
  for (size_t i = 0; i < csv.nomes.size(); ++i) lido.tabela.set_column(csv.nomes[i], std::move(tipadas[i]));
  lido.leitura = registro_da_leitura(lido.formato, opcoes, csv.nomes.size());
  return lido;
}

RecordTable ler_csv(const std::filesystem::path& caminho) { return ler_csv_com_formato(caminho).tabela; }

CsvLido previa_do_csv(const std::filesystem::path& caminho, const OpcoesLeituraCsv& opcoes, size_t linhas) {
  constexpr size_t kInicio = size_t{1} << 20;
  tamanho_de_arquivo_comum(caminho);
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw FileError("Não foi possível ler " + caminho.string() + ".");
  std::string inicio(kInicio, '\0');
  in.read(inicio.data(), static_cast<std::streamsize>(inicio.size()));
  inicio.resize(static_cast<size_t>(in.gcount()));
  // A cut file ends at its last whole line, so no character is split.
  if (inicio.size() == kInicio) inicio.resize(inicio.rfind('\n') == std::string::npos ? 0 : inicio.rfind('\n') + 1);
  CsvLido lido;
  std::string_view texto = inicio;
  lido.formato.codificacao = opcoes.codificacao ? *opcoes.codificacao : detectar_codificacao(texto);
  if (texto.starts_with(kBom)) texto.remove_prefix(kBom.size());
  std::string convertido;
  if (lido.formato.codificacao == CODIFICACAO_WINDOWS_1252) texto = convertido = de_windows_1252(texto);
  if (size_t ruim = posicao_utf8_invalido(texto); ruim != std::string_view::npos)
    throw ValueError("O CSV não está em UTF-8 (linha " + std::to_string(linha_de(texto, ruim)) + ").");
  lido.formato.separador = opcoes.separador.value_or(detectar_separador(texto));
  Leitor leitor(texto, lido.formato.separador);
  std::vector<std::string_view> campos;
  while (!leitor.fim() && !leitor.registro(campos)) {
  }
  std::vector<std::string> nomes = nomes_unicos(std::vector<std::string>(campos.begin(), campos.end()));
  std::vector<std::vector<Value>> colunas(nomes.size());
  for (size_t n = 0; n < linhas && !leitor.fim();) {
    if (!leitor.registro(campos)) continue;
    for (size_t i = 0; i < colunas.size(); ++i)
      colunas[i].push_back(i < campos.size() ? Value(std::string(campos[i])) : Value());
    ++n;
  }
  for (size_t i = 0; i < nomes.size(); ++i) lido.tabela.set_column(nomes[i], std::move(colunas[i]), "object");
  lido.leitura = registro_da_leitura(lido.formato, opcoes, nomes.size());
  return lido;
}

namespace {

// A line holding one empty field is quoted so that it is not a blank line.
void fim_de_linha(std::string& out, size_t inicio, size_t colunas) {
  if (colunas == 1 && out.size() == inicio) out += "\"\"";
  out += '\n';
}

}  // namespace

EscritorCsv::EscritorCsv(const std::filesystem::path& caminho, std::vector<std::string> colunas, OpcoesCsv opcoes)
    : saida_(std::make_unique<ArquivoSaida>(caminho)), colunas_(std::move(colunas)), opcoes_(opcoes) {
  std::string& cabecalho = saida_->buffer();
  cabecalho += kBom;
  size_t inicio = cabecalho.size();
  for (size_t c = 0; c < colunas_.size(); ++c) {
    if (c) cabecalho += ',';
    anexar_campo_de_texto(cabecalho, colunas_[c], opcoes_);
  }
  fim_de_linha(cabecalho, inicio, colunas_.size());
}

EscritorCsv::~EscritorCsv() = default;

void EscritorCsv::escrever(const RecordTable& lote, const Acompanhamento& acompanhamento, size_t primeira,
                           size_t total) {
  std::vector<const Column*> colunas;
  for (const std::string& nome : colunas_) {
    int c = lote.column_index(nome);
    colunas.push_back(c < 0 ? nullptr : &lote.columns()[static_cast<size_t>(c)]);
  }
  saida_->escrever_linhas(
      lote.rows(),
      [&](size_t inicio, size_t fim, std::string& out) {
        std::string celula;
        for (size_t l = inicio; l < fim; ++l) {
          size_t inicio_linha = out.size();
          for (size_t c = 0; c < colunas.size(); ++c) {
            if (c) out += ',';
            if (!colunas[c]) continue;
            const Value& v = colunas[c]->cells[l];
            if (v.is_text()) {
              anexar_campo_de_texto(out, v.as_text(), opcoes_);
            } else if (!v.is_null()) {
              celula.clear();
              anexar_texto(celula, v);
              anexar_campo(out, celula);
            }
          }
          fim_de_linha(out, inicio_linha, colunas.size());
        }
      },
      acompanhamento, primeira, total);
}

std::string EscritorCsv::concluir() {
  saida_->fechar();
  return saida_->hash();
}

std::string escrever_csv(const RecordTable& tabela, const std::filesystem::path& caminho, OpcoesCsv opcoes,
                         const Acompanhamento& acompanhamento) {
  EscritorCsv escritor(caminho, tabela.column_names(), opcoes);
  escritor.escrever(tabela, acompanhamento);
  return escritor.concluir();
}

}  // namespace corvela
