"""Checks corvela-cli's agreement measures against scikit-learn's and
statsmodels' on random codings, and reads its results workbook with openpyxl.

Usage: confiabilidade.py BUILD_DIR (the folder holding corvela-cli)."""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy
import openpyxl
from sklearn.metrics import cohen_kappa_score
from statsmodels.stats.inter_rater import aggregate_raters, cohens_kappa, fleiss_kappa

TOLERANCIA = 1e-9


def cli(build, *args):
    r = subprocess.run([str(Path(build) / "corvela-cli"), *args], capture_output=True, text=True, check=False)
    if r.returncode != 0:
        raise AssertionError(f"corvela-cli {' '.join(args)}: {r.returncode}\n{r.stderr}")
    return r.stdout


def perto(obtido, esperado, o_que):
    if abs(obtido - esperado) > TOLERANCIA:
        raise AssertionError(f"{o_que}: obtido {obtido!r}, esperado {esperado!r}")


def codificacoes(gerador, unidades, codificadores, categorias):
    """Each coder keeps a unit's true category 70 % of the time."""
    verdade = gerador.integers(0, categorias, unidades)
    colunas = []
    for _ in range(codificadores):
        ruido = gerador.integers(0, categorias, unidades)
        colunas.append(numpy.where(gerador.random(unidades) < 0.7, verdade, ruido))
    return numpy.stack(colunas, axis=1)


def escrever_csv(caminho, dados):
    nomes = [f"c{i + 1}" for i in range(dados.shape[1])]
    linhas = ["unidade," + ",".join(nomes)]
    linhas += [f"u{u}," + ",".join(f"k{x}" for x in linha) for u, linha in enumerate(dados)]
    caminho.write_text("\n".join(linhas) + "\n", encoding="utf-8")
    return ",".join(nomes)


def main(build):
    gerador = numpy.random.default_rng(2024)
    with tempfile.TemporaryDirectory() as pasta:
        pasta = Path(pasta)
        projeto = cli(build, "criar-projeto", str(pasta), "Interop").strip().splitlines()[0]
        for rodada in range(5):
            dois = codificacoes(gerador, 120 + 40 * rodada, 2, 3 + rodada)
            arquivo = pasta / f"dois_{rodada}.csv"
            nomes = escrever_csv(arquivo, dois)
            saida = pasta / f"relatorio_{rodada}.xlsx"
            doc = json.loads(cli(build, "confiabilidade", projeto, "--arquivo", str(arquivo), "--unidade", "unidade",
                                 "--codificadores", nomes, "--reamostragens", "0", "--json", "--saida", str(saida)))
            perto(doc["kappa_cohen"], cohen_kappa_score(dois[:, 0], dois[:, 1]), f"kappa de Cohen, rodada {rodada}")
            tabela = numpy.zeros((3 + rodada, 3 + rodada))
            for a, b in dois:
                tabela[a, b] += 1
            perto(doc["kappa_cohen_erro_padrao"], cohens_kappa(tabela).std_kappa, f"erro-padrão, rodada {rodada}")
            livro = openpyxl.load_workbook(saida)
            if livro.sheetnames != ["Medidas", "Por categoria", "Matriz de confusão", "Discordâncias"]:
                raise AssertionError(f"planilhas do relatório: {livro.sheetnames}")

            varios = codificacoes(gerador, 100 + 30 * rodada, 3 + rodada, 4)
            arquivo = pasta / f"varios_{rodada}.csv"
            nomes = escrever_csv(arquivo, varios)
            doc = json.loads(cli(build, "confiabilidade", projeto, "--arquivo", str(arquivo), "--unidade", "unidade",
                                 "--codificadores", nomes, "--reamostragens", "0", "--json"))
            perto(doc["kappa_fleiss"], fleiss_kappa(aggregate_raters(varios)[0]), f"kappa de Fleiss, rodada {rodada}")
    print("confiabilidade: kappa de Cohen, erro-padrão e kappa de Fleiss conferem")


if __name__ == "__main__":
    main(sys.argv[1])
