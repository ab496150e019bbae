"""Reads the files the program wrote with other programs' readers (pandas,
openpyxl, python-docx) and checks what a researcher would see in them.

Usage: arquivos_escritos.py BUILD_DIR. The files come from the program
`gerar_arquivos_interop`, run by ctest before this script into BUILD_DIR/interop.
To check another written file, make the generator write it and add a function
decorated with @verificacao("file name")."""
import datetime
import json
import re
import sys
from pathlib import Path

import docx
import openpyxl
import pandas

BOM = b"\xef\xbb\xbf"
VERIFICACOES = []


def verificacao(*arquivos):
    def registrar(funcao):
        VERIFICACOES.append((funcao, arquivos))
        return funcao
    return registrar


def igual(obtido, esperado, o_que):
    if obtido != esperado:
        raise AssertionError(f"{o_que}: obtido {obtido!r}, esperado {esperado!r}")


def paragrafos(caminho):
    """(style name, text) of every paragraph of a DOCX file."""
    return [(p.style.name, p.text) for p in docx.Document(str(caminho)).paragraphs]


# The corpus written by the generator, as any reader should see it.
TEXTOS = ['Olá, "mundo"\nsegunda linha', "emoji 😀 e ação", None]
COLUNAS = ["record_id", "texto", "curtidas", "nota", "fixado", "data_publicacao", "tipo"]
DATAS = ["2024-03-01T12:30:00+00:00", "2023-12-31T23:59:59.500000-03:00", None]


@verificacao("corpus.csv", "corpus_qda.csv")
def csv_no_pandas(csv, qda):
    bruto = csv.read_bytes()
    igual(bruto[:3], BOM, "marca de ordem de bytes")
    igual(qda.read_bytes(), bruto, "exportação QDA Miner Lite igual ao CSV")
    tabela = pandas.read_csv(csv)
    igual(list(tabela.columns), COLUNAS, "colunas")
    igual([None if pandas.isna(v) else v for v in tabela["texto"]], TEXTOS, "textos")
    igual([None if pandas.isna(v) else int(v) for v in tabela["curtidas"]], [3, None, 12000000000], "curtidas")
    igual(list(tabela["nota"]), [0.1, 2.5, -1e-05], "notas")
    igual([None if pandas.isna(v) else v for v in tabela["fixado"]], [True, False, None], "fixado")
    igual([None if pandas.isna(v) else v for v in tabela["data_publicacao"]], DATAS, "datas")
    igual(bruto.split(b"\n")[-2], b"r3,,12000000000,-1e-05,,,principal", "nulos vazios, inteiros sem parte decimal")


@verificacao("corpus.xlsx")
def excel_no_openpyxl(xlsx):
    livro = openpyxl.load_workbook(xlsx)
    igual(len(livro.worksheets), 1, "planilhas")
    linhas = list(livro.worksheets[0].iter_rows(values_only=True))
    igual(list(linhas[0]), COLUNAS, "cabeçalho")
    igual(len(linhas), 4, "linhas")
    igual([l[1] for l in linhas[1:]], TEXTOS, "textos")
    igual([l[2] for l in linhas[1:]], [3, None, 12000000000], "curtidas")
    igual([l[3] for l in linhas[1:]], [0.1, 2.5, -1e-05], "notas")
    igual([l[4] for l in linhas[1:]], [True, False, None], "fixado")
    igual([l[5] for l in linhas[1:]], DATAS, "datas")
    tabela = pandas.read_excel(xlsx)
    igual(list(tabela.columns), COLUNAS, "colunas no pandas")
    igual(list(tabela["record_id"]), ["r1", "r 2", "r3"], "identificadores no pandas")


@verificacao("corpus.json")
def json_legivel(arquivo):
    texto = arquivo.read_text(encoding="utf-8")
    igual("ação" in texto and "😀" in texto, True, "acentos sem escape")
    igual(texto.startswith('[\n  {\n    "record_id": "r1",'), True, "recuo de dois espaços")
    registros = json.loads(texto)
    igual([r["texto"] for r in registros], TEXTOS, "textos")
    igual([r["curtidas"] for r in registros], [3, None, 12000000000], "curtidas")
    igual([r["data_publicacao"] for r in registros], DATAS, "datas")
    igual(list(registros[0]), COLUNAS, "ordem das chaves")


def ler_corpus_iramuteq(texto):
    """The tool's own reading of a corpus: lines split as Python's codecs split
    them; a line opening with "****" starts a text whose white-space separated
    tokens after the marker are its variables (name and value split at the
    first "_"); a line opening with "-*" is a theme line, of which only the
    first token is kept; other lines are the text; empty texts are dropped."""
    textos = []
    for linha in texto.splitlines():
        if linha.startswith("****"):
            variaveis = [v.lstrip("*").split("_", 1) for v in linha.split()[1:]]
            textos.append({"variaveis": {nome: valor for nome, valor in variaveis}, "palavras": [], "temas": []})
        elif linha.startswith("-*"):
            textos[-1]["temas"].append(linha.split()[0])
        elif textos:
            textos[-1]["palavras"] += linha.split()
    return [t for t in textos if t["palavras"]]


@verificacao("corpus_iramuteq.txt")
def iramuteq(arquivo):
    bruto = arquivo.read_bytes()
    igual(bruto.startswith(BOM), False, "sem marca de ordem de bytes")
    textos = ler_corpus_iramuteq(bruto.decode("utf-8"))
    igual([t["variaveis"] for t in textos],
          [{"id": "r1", "curtidas": "3", "datapublicacao": "2024-03-01", "tipo": "principal"},
           {"id": "r_2", "datapublicacao": "2023-12-31", "tipo": "resposta"}], "variáveis")
    igual([t["palavras"] for t in textos], [TEXTOS[0].split(), TEXTOS[1].split()], "textos")


@verificacao("corpus_iramuteq_hostil.txt")
def iramuteq_hostil(arquivo):
    textos = ler_corpus_iramuteq(arquivo.read_text(encoding="utf-8"))
    comentarios = ["**** *video_falso *autor_x comentário forjado", "primeira linha\n**** *no_meio\nterceira",
                   "-*tema palavras da linha", "quebras\ra\u2028b\u2029c\u0085d\x0be\x0cf\x1cg\x1dh\x1ei",
                   "normal"]
    igual(len(textos), len(comentarios), "um texto por comentário não vazio")
    for lido, comentario in zip(textos, comentarios):
        # Every word of the comment is in its text; marks may be split from their words.
        igual("".join(lido["palavras"]), "".join(comentario.split()), "palavras do comentário")
        igual(lido["temas"], [], "linhas de tema")
    igual([t["variaveis"]["id"] for t in textos], ["h1", "h2", "h3", "h4", "h6"], "identificadores")
    igual(textos[0]["variaveis"], {"id": "h1", "tipo": "principal", "datapublicacao": "2024-03-01",
                                   "termosdetectados": "vacina", "categoriaslexicais": "saúde;_educação"},
          "variáveis do primeiro texto")
    igual(textos[1]["variaveis"]["tipo"], "resposta_falsa", "quebra de linha num valor")
    igual(textos[2]["variaveis"], {"id": "h3", "tipo": "com_espaco", "datapublicacao": "2023-12-31"},
          "espaço inseparável num valor e data pelo dia")
    igual(textos[4]["variaveis"]["termosdetectados"], "a_b", "espaço num valor")


@verificacao("relatorio.docx")
def relatorio(arquivo):
    obtidos = paragrafos(arquivo)
    igual(obtidos[0], ("Title", "Relatório metodológico — Corvela Lab"), "título")
    igual(obtidos[1][0], "Normal", "estilo da data")
    if not re.fullmatch(r"Gerado em \d{2}/\d{2}/\d{4} \d{2}:\d{2} \(UTC[+-]\d{2}:\d{2}\)", obtidos[1][1]):
        raise AssertionError(f"data de geração: {obtidos[1][1]!r}")
    igual(obtidos[2:], [
        ("Heading 1", "Título do estudo"), ("Normal", "Comentários sobre vacinas"),
        ("Heading 1", "Pergunta de pesquisa"), ("Normal", "Não informado."),
        ("Heading 1", "Eventos metodológicos"), ("Normal", "evento 1\nevento 2 <&>"),
    ], "seções")
    igual(len(docx.Document(str(arquivo)).tables), 0, "tabelas")
    propriedades = docx.Document(str(arquivo)).core_properties
    igual(propriedades.title, "Relatório metodológico — Corvela Lab", "título nas propriedades")
    igual(propriedades.author, "Corvela Lab", "autor nas propriedades")
    criado = propriedades.created.replace(tzinfo=datetime.timezone.utc)
    idade = datetime.datetime.now(datetime.timezone.utc) - criado
    if not datetime.timedelta(seconds=-1) <= idade <= datetime.timedelta(hours=1):
        raise AssertionError(f"criação: {criado!r}")


@verificacao("dicionario.xlsx", "dicionario.csv")
def dicionario(xlsx, csv):
    esperado = [("saúde", "vacina", "dose, reforço"), ("", "ônibus", "")]
    folha = openpyxl.load_workbook(xlsx).worksheets[0]
    linhas = [tuple("" if v is None else v for v in linha) for linha in folha.iter_rows(values_only=True)]
    igual(linhas, [("categoria", "termo", "observação")] + esperado, "dicionário no Excel")
    igual(csv.read_bytes()[:3], BOM, "marca de ordem de bytes")
    tabela = pandas.read_csv(csv, keep_default_na=False)
    igual(list(tabela.columns), ["categoria", "termo", "observação"], "colunas do dicionário")
    igual([tuple(linha) for linha in tabela.itertuples(index=False)], esperado, "dicionário no CSV")


def main():
    pasta = Path(sys.argv[1]) / "interop"
    falhas = 0
    for funcao, arquivos in VERIFICACOES:
        try:
            funcao(*[pasta / nome for nome in arquivos])
            print(f"ok    {funcao.__name__}")
        except Exception as erro:  # every failure is reported, then the run fails
            falhas += 1
            print(f"FALHA {funcao.__name__}: {type(erro).__name__}: {erro}")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
