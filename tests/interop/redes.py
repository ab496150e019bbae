"""networkx reads the GEXF and GraphML networks the program wrote with the
nodes, edges, weights and attributes the program meant (redes_esperadas.json)."""
import json
import sys
from pathlib import Path

import networkx as nx
from networkx.readwrite import gexf

# This networkx knows GEXF up to 1.2draft; 1.3 keeps the same elements for
# what the files use, under its own namespace.
gexf.GEXF.versions["1.3"] = dict(gexf.GEXF.versions["1.2draft"], NS_GEXF="http://gexf.net/1.3", VERSION="1.3")

pasta = Path(sys.argv[1]) / "interop" / "redes"
esperadas = json.loads((pasta / "redes_esperadas.json").read_text(encoding="utf-8"))
falhas = []


def igual(obtido, esperado, contexto):
    if obtido != esperado:
        falhas.append(f"{contexto}: obtido {obtido!r}, esperado {esperado!r}")


def conferir(g, esperada, nome, rotulo_de):
    igual(g.is_directed(), esperada["dirigida"], f"{nome}: direção")
    igual(sorted(g.nodes), sorted(esperada["nos"]), f"{nome}: nós")
    for no, atributos in esperada["nos"].items():
        dados = g.nodes[no]
        igual(rotulo_de(dados), atributos["rotulo"], f"{nome}: rótulo de {no}")
        for chave, valor in atributos.items():
            if chave != "rotulo":
                igual(dados.get(chave), valor, f"{nome}: {chave} de {no}")
    def par(u, v):
        return (u, v) if esperada["dirigida"] else tuple(sorted((u, v)))
    arestas = sorted((*par(u, v), d["weight"]) for u, v, d in g.edges(data=True))
    igual(arestas, sorted((*par(u, v), p) for u, v, p in esperada["arestas"]), f"{nome}: arestas")


for nome, esperada in esperadas.items():
    conferir(nx.read_gexf(pasta / f"{nome}.gexf", version="1.3"), esperada, f"{nome}.gexf", lambda d: d["label"])
    conferir(nx.read_graphml(pasta / f"{nome}.graphml"), esperada, f"{nome}.graphml", lambda d: d["rotulo"])

if falhas:
    print("\n".join(falhas))
    sys.exit(1)
print("redes: ok")
