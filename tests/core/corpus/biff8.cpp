/*
 * Builds a small .xls workbook in memory so tests have a real binary file to read. The cell
 * methods append finished records to celulas_ and grow the sheet's dimensions, while texts are
 * kept apart in textos_. fluxo then joins the workbook globals, the shared texts and the sheet
 * into one stream, and arquivo wraps it in a compound file. Cells must be added before either is
 * called, since both work from what has been collected so far.
 */
#include "biff8.h"

#include <algorithm>
#include <cstring>

namespace corvela::teste {

namespace {

void u8(std::string& s, uint8_t v) { s += static_cast<char>(v); }
// Low byte first: the format is little-endian, and the wider integers are built on this.
void u16(std::string& s, uint16_t v) {
  u8(s, v & 0xFF);
  u8(s, v >> 8);
}
void u32(std::string& s, uint32_t v) {
  u16(s, v & 0xFFFF);
  u16(s, v >> 16);
}
void f64(std::string& s, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  s.append(b, 8);
}

// The size precedes the body in a 16-bit field, so a body must be complete, and fit that field,
// before it is wrapped.
std::string registro(uint16_t tipo, const std::string& corpo) {
  std::string r;
  u16(r, tipo);
  u16(r, static_cast<uint16_t>(corpo.size()));
  return r + corpo;
}

std::string bof(uint16_t tipo) {
  std::string c;
  u16(c, 0x0600);
  u16(c, tipo);
  u16(c, 0x0DBB);
  u16(c, 0x07CC);
  u32(c, 0);
  u32(c, 0x0006);
  return registro(0x0809, c);
}

// A cell style with this number format.
std::string xf(uint16_t formato) {
  std::string c;
  u16(c, 0);        // font
  u16(c, formato);  // number format
  u16(c, 0x0001);   // locked cell style
  c.append(14, '\0');
  return registro(0x00E0, c);
}

constexpr uint32_t kFim = 0xFFFFFFFE, kLivre = 0xFFFFFFFF, kSemIrmao = 0xFFFFFFFF;

// Each entry is exactly 128 bytes, so four fill one 512-byte sector. The name has 64 bytes, and
// its length counts the closing zero: Workbook gives (8 + 1) * 2 = 18. Names must stay within 31
// characters to leave room for that zero.
std::string entrada_diretorio(const std::u16string& nome, uint8_t tipo, uint32_t filho, uint32_t inicio,
                              uint32_t tamanho) {
  std::string e;
  for (char16_t c : nome) u16(e, c);
  e.append(64 - e.size(), '\0');
  u16(e, nome.empty() ? 0 : static_cast<uint16_t>((nome.size() + 1) * 2));
  u8(e, tipo);
  u8(e, 1);
  u32(e, kSemIrmao);
  u32(e, kSemIrmao);
  u32(e, filho);
  e.append(16 + 4 + 16, '\0');
  u32(e, inicio);
  u32(e, tamanho);
  u32(e, 0);
  return e;
}

}  // namespace

// The dimensions are one past the last used index: a cell in row 4 makes linhas_ 5. Filling an
// earlier cell later never shrinks them.
void Biff8::ocupar(uint16_t linha, uint16_t coluna) {
  linhas_ = std::max<uint16_t>(linhas_, linha + 1);
  colunas_ = std::max<uint16_t>(colunas_, coluna + 1);
}

void Biff8::texto(uint16_t linha, uint16_t coluna, const std::u16string& texto) {
  ocupar(linha, coluna);
  std::string c;
  u16(c, linha);
  u16(c, coluna);
  u16(c, 16);
  // The cell stores the text's index, so this must run before push_back; the first text gets 0.
  u32(c, static_cast<uint32_t>(textos_.size()));
  textos_.push_back(texto);
  celulas_ += registro(0x00FD, c);
}

void Biff8::numero(uint16_t linha, uint16_t coluna, double valor, bool data) {
  ocupar(linha, coluna);
  std::string c;
  u16(c, linha);
  u16(c, coluna);
  // A date is the same number in another style: 17 has the date format, 16 the general one. These
  // indexes depend on the order in which fluxo writes the styles.
  u16(c, data ? 17 : 16);
  f64(c, valor);
  celulas_ += registro(0x0203, c);
}

void Biff8::inteiro_rk(uint16_t linha, uint16_t coluna, int32_t valor) {
  ocupar(linha, coluna);
  std::string c;
  u16(c, linha);
  u16(c, coluna);
  u16(c, 16);
  // The two low bits are flags, and 0x02 marks an integer: 5 becomes 20 + 2 = 22. That leaves 30
  // bits for the signed value.
  u32(c, (static_cast<uint32_t>(valor) << 2) | 0x02);
  celulas_ += registro(0x027E, c);
}

void Biff8::booleano(uint16_t linha, uint16_t coluna, bool valor) {
  ocupar(linha, coluna);
  std::string c;
  u16(c, linha);
  u16(c, coluna);
  u16(c, 16);
  u8(c, valor);
  // Zero says the byte before it is a boolean and not an error code.
  u8(c, 0);
  celulas_ += registro(0x0205, c);
}

std::string Biff8::fluxo() const {
  std::string sst;
  // Total uses and distinct texts are the same number here, because repeated texts are not merged.
  u32(sst, static_cast<uint32_t>(textos_.size()));
  u32(sst, static_cast<uint32_t>(textos_.size()));
  for (const auto& t : textos_) {
    u16(sst, static_cast<uint16_t>(t.size()));
    u8(sst, 0x01);  // UTF-16
    for (char16_t c : t) u16(sst, c);
  }
  std::string folha = bof(0x0010);
  std::string dim;
  u32(dim, 0);
  u32(dim, linhas_);
  u16(dim, 0);
  u16(dim, colunas_);
  u16(dim, 0);
  folha += registro(0x0200, dim) + celulas_ + registro(0x000A, "");

  std::string nome = "Dados";
  // The globals hold the sheet's offset, which depends on their own length. They are built once
  // with 0 to measure them and again with the real offset; the field always takes four bytes, so
  // the length does not change.
  auto globais = [&](uint32_t posicao_folha) {
    std::string g = bof(0x0005);
    std::string cp;
    u16(cp, 1200);
    g += registro(0x0042, cp);
    for (int i = 0; i < 16; ++i) g += xf(0);  // the 16 style XFs every workbook has
    g += xf(0) + xf(14);                      // cell styles 16 (general) and 17 (a date)
    std::string folha_rec;
    u32(folha_rec, posicao_folha);
    u16(folha_rec, 0);
    u8(folha_rec, static_cast<uint8_t>(nome.size()));
    u8(folha_rec, 0);
    folha_rec += nome;
    g += registro(0x0085, folha_rec) + registro(0x00FC, sst) + registro(0x000A, "");
    return g;
  };
  std::string g = globais(0);
  std::string stream = globais(static_cast<uint32_t>(g.size())) + folha;
  // Streams under 4096 bytes would live in the mini stream; stay above it.
  if (stream.size() < 4096) stream.append(4096 - stream.size(), '\0');
  return stream;
}

std::string Biff8::arquivo() const {
  std::string stream = fluxo();
  // Rounds up to whole sectors: 4096 bytes take 8 and 4097 take 9.
  size_t setores = (stream.size() + 511) / 512;
  stream.resize(setores * 512, '\0');

  std::string cab = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  cab.append(16, '\0');
  u16(cab, 0x003E);
  u16(cab, 0x0003);
  u16(cab, 0xFFFE);
  u16(cab, 9);
  u16(cab, 6);
  cab.append(6, '\0');
  u32(cab, 0);  // directory sectors (v3)
  u32(cab, 1);  // FAT sectors
  u32(cab, 1);  // first directory sector
  u32(cab, 0);
  u32(cab, 4096);  // mini stream cutoff
  u32(cab, kFim);  // no mini FAT
  u32(cab, 0);
  u32(cab, kFim);  // no DIFAT sectors
  u32(cab, 0);
  u32(cab, 0);  // the FAT is sector 0
  while (cab.size() < 512) u32(cab, kLivre);

  // One sector holds 128 entries and two are taken by the FAT and the directory, so the stream may
  // span at most 126 sectors.
  std::string fat;
  u32(fat, 0xFFFFFFFD);
  u32(fat, kFim);
  // Stream sector s is file sector s + 2, so its entry points to s + 3. With 8 sectors, entries 2
  // to 8 hold 3 to 9 and entry 9 ends the chain.
  for (size_t s = 0; s < setores; ++s) u32(fat, s + 1 < setores ? static_cast<uint32_t>(s + 3) : kFim);
  while (fat.size() < 512) u32(fat, kLivre);

  // The root's child is entry 1, the workbook, whose data starts at sector 2. Two empty entries
  // fill the sector.
  std::string dir = entrada_diretorio(u"Root Entry", 5, 1, kFim, 0) +
                    entrada_diretorio(u"Workbook", 2, kSemIrmao, 2, static_cast<uint32_t>(stream.size())) +
                    entrada_diretorio(u"", 0, kSemIrmao, 0, 0) + entrada_diretorio(u"", 0, kSemIrmao, 0, 0);
  // This order fixes the sector numbers used above: after the header come the FAT as 0, the
  // directory as 1 and the stream from 2.
  return cab + fat + dir + stream;
}

}  // namespace corvela::teste
