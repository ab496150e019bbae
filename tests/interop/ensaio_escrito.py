"""Reads the files of one methodological test run with other programs'
readers (pandas, openpyxl, python-docx).

Usage: ensaio_escrito.py BUILD_DIR. The run comes from `gerar_ensaio_interop`,
run by ctest before this script into BUILD_DIR/interop/ensaio."""
import sys
from pathlib import Path

import docx
import openpyxl
import pandas

SECOES = [
    "Identificação do teste", "Identificador da execução", "ID do vídeo analisado", "Data e hora da coleta",
    "Quantidade de comentários coletados", "Quantidade de respostas coletadas", "Quantidade após limpeza",
    "Critérios de anonimização", "Categorias analíticas provisórias", "Frequência de termos por categoria",
    "Limites do teste", "Aviso metodológico", "Leitura qualitativa",
]
MATRIZ = ["objetivo_especifico", "categoria_analitica", "indicador_discursivo", "termos_detectados",
          "id_comentario", "comentario_anonimizado", "id_video", "observacao_analitica"]


def igual(obtido, esperado, o_que):
    if obtido != esperado:
        raise AssertionError(f"{o_que}: obtido {obtido!r}, esperado {esperado!r}")


def verificar(pasta):
    brutos = pandas.read_csv(pasta / "comentarios_brutos.csv")
    igual(len(brutos), 18, "linhas brutas (6 principais e 12 respostas)")
    anonimos = pandas.read_csv(pasta / "comentarios_anonimizados.csv")
    igual(list(anonimos.columns), ["id_texto", "texto_limpo", "autor_anonimizado"], "colunas anonimizadas")
    igual(anonimos["id_texto"].iloc[17], "registro_000018", "último identificador")
    classificados = pandas.read_csv(pasta / "comentarios_classificados.csv")
    igual(set(classificados["exige_leitura_qualitativa"]) <= {True, False}, True, "booleanos lidos como tais")
    educacao = classificados["categorias_detectadas"].str.contains("Educação")
    igual(bool(educacao.any()), True, "categoria do dicionário detectada")
    categorias = pandas.read_csv(pasta / "frequencia_categorias.csv")
    igual(list(categorias["categoria"]), ["Educação"], "frequência de categorias")
    igual(int(categorias["frequencia"][0]), int(educacao.sum()), "contagem da categoria")

    linhas = list(openpyxl.load_workbook(pasta / "matriz_rastreabilidade.xlsx").worksheets[0].iter_rows(values_only=True))
    igual(list(linhas[0]), MATRIZ, "cabeçalho da matriz")
    igual(len(linhas), 19, "linhas da matriz")
    igual(linhas[1][6], "removido na saída anonimizada", "vídeo removido")

    paragrafos = [(p.style.name, p.text) for p in docx.Document(str(pasta / "relatorio_metodologico_teste.docx")).paragraphs]
    titulos = [texto for estilo, texto in paragrafos if estilo == "Heading 1"]
    igual(titulos, SECOES, "seções do relatório")
    conteudo = dict(zip(titulos, [texto for estilo, texto in paragrafos[3::2]]))
    igual(conteudo["Quantidade de respostas coletadas"], "12", "respostas no relatório")
    igual(conteudo["Categorias analíticas provisórias"], "- Educação: Escola e ensino", "categorias no relatório")


def main():
    try:
        verificar(Path(sys.argv[1]) / "interop" / "ensaio")
    except Exception as erro:
        print(f"FALHA {type(erro).__name__}: {erro}")
        return 1
    print("ok    ensaio metodológico")
    return 0


if __name__ == "__main__":
    sys.exit(main())
