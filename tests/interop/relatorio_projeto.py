"""Reads back, with python-docx, the methods report of a project that went
through every stage (written by `gerar_relatorio_interop` into
BUILD_DIR/interop/relatorio_projeto) and checks it as a reader would: prose
and tables without serialised structures, decision counts that match the
project's records, readable dates, hashes that match the exported files.

Usage: relatorio_projeto.py BUILD_DIR."""
import hashlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

import docx

DATA = re.compile(r"\d{2}/\d{2}/\d{4} \d{2}:\d{2} \(UTC-03:00\)")
ISO = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}")
TIPOS = {
    "confirmada": "Confirmação da limpeza",
    "aceita pelo pesquisador": "Sugestão da IA aceita pelo pesquisador",
    "rejeitada pelo pesquisador": "Sugestão da IA rejeitada pelo pesquisador",
    "editada pelo pesquisador": "Sugestão da IA editada pelo pesquisador",
}


def falha(mensagem):
    raise AssertionError(mensagem)


def numero(texto):
    return int(texto.replace(".", ""))


def tabela(documento, cabecalho):
    for t in documento.tables:
        if [c.text for c in t.rows[0].cells] == cabecalho:
            return [[c.text for c in linha.cells] for linha in t.rows[1:]], t
    falha(f"tabela {cabecalho} ausente")


def pdf_legivel(arquivo):
    """LibreOffice renders the document; its text holds every section and the tables' cells."""
    with tempfile.TemporaryDirectory() as pasta:
        perfil = Path(pasta) / "perfil"
        subprocess.run(["soffice", f"-env:UserInstallation=file://{perfil}", "--headless", "--convert-to", "pdf",
                        "--outdir", pasta, str(arquivo)], check=True, capture_output=True, timeout=120)
        pdf = Path(pasta) / (arquivo.stem + ".pdf")
        # Kept beside the other interop files, to be looked at.
        shutil.copyfile(pdf, Path(arquivo).parents[3] / "relatorio_projeto.pdf")
        texto = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], check=True, capture_output=True,
                               text=True).stdout
    for parte in ["Linhagem dos datasets", "Decisões humanas registradas", "Confirmação da limpeza", "SHA-256",
                  "Eventos metodológicos"]:
        if parte not in texto:
            falha(f"PDF sem {parte!r}")


def main(build):
    projeto = next((Path(build) / "interop" / "relatorio_projeto").glob("*/project.sqlite")).parent
    documento = docx.Document(str(projeto / "reports" / "relatorio.docx"))
    textos = [p.text for p in documento.paragraphs]
    textos += [c.text for t in documento.tables for linha in t.rows for c in linha.cells]
    for texto in textos:
        for sinal in "{['":
            if sinal in texto:
                falha(f"estrutura serializada ({sinal}) em: {texto!r}")
        if ISO.search(texto):
            falha(f"data no formato armazenado: {texto!r}")

    titulos = [p.text for p in documento.paragraphs if p.style.name == "Heading 1"]
    if titulos[:3] != ["Título do estudo", "Pergunta de pesquisa", "Critérios e limitações"] or \
            titulos[-1] != "Eventos metodológicos":
        falha(f"seções: {titulos}")

    banco = sqlite3.connect(projeto / "project.sqlite")
    por_decisao = dict(banco.execute("SELECT decision, COUNT(*) FROM human_decisions GROUP BY decision"))
    linhas, _ = tabela(documento, ["Tipo de decisão", "Etapa", "Quantidade"])
    obtido = {tipo: numero(quantos) for tipo, _, quantos in linhas}
    esperado = {TIPOS[d]: n for d, n in por_decisao.items()}
    if obtido != esperado:
        falha(f"decisões por tipo: obtido {obtido}, esperado {esperado}")
    total = sum(por_decisao.values())
    resumo = "Ao todo, " + f"{total:,}".replace(",", ".") + " decisões humanas estão registradas"
    if not any(resumo in p for p in textos):
        falha(f"total de decisões: {resumo!r} ausente")

    for cabecalho, coluna in [(["Passo", "Etapa", "Data", "Registros", "O que mudou"], 2),
                              (["Data", "Evento", "Descrição"], 0)]:
        linhas, _ = tabela(documento, cabecalho)
        for linha in linhas:
            if not DATA.fullmatch(linha[coluna]):
                falha(f"data ilegível em {cabecalho[0]}: {linha[coluna]!r}")
    # The reports' own exports were journalled after they were written.
    eventos = banco.execute("SELECT COUNT(*) FROM methodological_events").fetchone()[0] - \
        banco.execute("SELECT COUNT(*) FROM exports WHERE format IN ('DOCX', 'Markdown')").fetchone()[0]
    diario, _ = tabela(documento, ["Data", "Evento", "Descrição"])
    if len(diario) != eventos:
        falha(f"diário: {len(diario)} linhas para {eventos} eventos")

    linhas, t = tabela(documento, ["Data", "Formato", "Versão exportada", "Arquivo", "SHA-256"])
    arquivo, hash_ = linhas[0][3], linhas[0][4]
    if hashlib.sha256((projeto / arquivo).read_bytes()).hexdigest() != hash_:
        falha(f"SHA-256 de {arquivo}: {hash_}")
    fontes = {r.font.name for r in t.rows[1].cells[4].paragraphs[0].runs}
    if fontes != {"Courier New"}:
        falha(f"SHA-256 sem fonte monoespaçada: {fontes}")
    if t.rows[0]._tr.find(docx.oxml.ns.qn("w:trPr")) is None:
        falha("o cabeçalho da tabela não se repete nas páginas")

    markdown = (projeto / "reports" / "relatorio.md").read_text(encoding="utf-8")
    for tipo, n in esperado.items():
        linha = f"| {tipo} | "
        if linha not in markdown or f"| {n:,} |".replace(",", ".") not in markdown:
            falha(f"Markdown sem a linha de {tipo}")
    pdf_legivel(projeto / "reports" / "relatorio.docx")
    print("relatorio_projeto: seções legíveis, decisões por tipo, datas e hashes conferem")


if __name__ == "__main__":
    main(sys.argv[1])
