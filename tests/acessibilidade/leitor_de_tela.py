"""Reads the running program's widget tree the way a screen reader does, over the accessibility bus.

It opens the project through its launcher card, visits every sidebar screen and reads every widget's name,
role, states and text again and again. Like a reader that has not caught up with the screen yet, it also asks
for the children it counted before each step; the program must answer (or say there is no such child) and
stay alive. Usage: leitor_de_tela.py PID PROJECT_NAME RECORDS
"""
import os
import sys
import time

import pyatspi

# Sidebar entry → the title its screen shows.
ENTRADAS_BARRA_LATERAL = {
    "⌂  Visão geral": "Visão geral do Corvela Lab",
    "01  Coleta de comentários": "Coleta de comentários",
    "02  Limpeza e anonimização": "Limpeza e anonimização",
    "03  Dicionário temático": "Dicionário temático",
    "04  Classificação lexical": "Classificação lexical",
    "05  Amostragem": "Amostragem",
    "06  Exportação": "Exportação",
    "07  Relatório metodológico": "Relatório metodológico",
    "Análise exploratória (opcional)": "Análise exploratória",
    "08  Categorização assistida por IA": "Categorização e análise contextual assistida por IA",
    "Ensaio metodológico (opcional)": "Ensaio metodológico",
}
LEITURAS_POR_TELA = 5


def falhar(mensagem):
    print("FALHA: " + mensagem, flush=True)
    sys.exit(1)


def aplicacao(pid):
    prazo = time.monotonic() + 20
    while time.monotonic() < prazo:
        area = pyatspi.Registry.getDesktop(0)
        for i in range(area.childCount):
            candidata = area.getChildAtIndex(i)
            if candidata is not None and candidata.get_process_id() == pid:
                return candidata
        time.sleep(0.2)
    falhar("o programa não apareceu no barramento de acessibilidade")


def ler(no):
    """Name, role, states and text of one widget, as a reader announces it."""
    texto = ""
    try:
        interface = no.queryText()
        texto = interface.getText(0, interface.characterCount)
    except NotImplementedError:
        pass
    return no.name, no.getRoleName(), no.getState().getStates(), texto


def percorrer(raiz):
    """Every widget a reader reaches under `raiz`, with its reading and its child count, in reading order.
    Like a reader, it does not go into what is not on screen (hidden windows and pages of a stack)."""
    lidos = []
    pendentes = [raiz]
    while pendentes:
        no = pendentes.pop()
        nome, papel, estados, texto = ler(no)
        filhos = no.childCount
        lidos.append({"no": no, "nome": nome, "papel": papel, "estados": estados, "texto": texto, "filhos": filhos})
        if no is not raiz and pyatspi.STATE_SHOWING not in estados:
            continue
        for i in reversed(range(filhos)):
            filho = no.getChildAtIndex(i)
            if filho is not None:
                pendentes.append(filho)
    return lidos


def pedir_filhos_contados(lidos):
    """Asks each widget for every child it had when it was read; the screen may have changed since."""
    for lido in lidos:
        for i in range(lido["filhos"]):
            try:
                filho = lido["no"].getChildAtIndex(i)
            except Exception:
                # A widget gone meanwhile is an answer too; a dead program is caught by the next full read.
                continue
            if filho is not None:
                ler(filho)


def ler_depois_de(anteriores, aplicativo):
    """After a step: the stale children and the whole tree, several times over, as a reader catching up."""
    for _ in range(LEITURAS_POR_TELA):
        pedir_filhos_contados(anteriores)
        lidos = percorrer(aplicativo)
    return lidos


def botao(lidos, nome):
    for lido in lidos:
        if lido["papel"] == "push button" and lido["nome"] == nome and pyatspi.STATE_SHOWING in lido["estados"]:
            return lido["no"]
    falhar("botão visível não encontrado: " + nome)


def abrir_do_cartao(lidos, projeto):
    """The "Abrir" button of the card whose title is the project's name."""
    for lido in lidos:
        if lido["papel"] != "frame":
            continue
        filhos = [lido["no"].getChildAtIndex(i) for i in range(lido["filhos"])]
        if any(f is not None and f.name == projeto for f in filhos):
            for f in filhos:
                if f is not None and f.name == "Abrir" and f.getRoleName() == "push button":
                    return f
    falhar("cartão do projeto sem botão Abrir: " + projeto)


def apertar(no):
    acoes = no.queryAction()
    for i in range(acoes.nActions):
        if acoes.getName(i) in ("Press", "press", "click"):
            acoes.doAction(i)
            return
    acoes.doAction(0)


def esperar(condicao, descricao, aplicativo):
    prazo = time.monotonic() + 10
    while time.monotonic() < prazo:
        lidos = percorrer(aplicativo)
        if condicao(lidos):
            return lidos
        time.sleep(0.1)
    falhar("não aconteceu: " + descricao)


def main():
    pid, projeto, registros = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    aplicativo = aplicacao(pid)
    lidos = esperar(lambda l: any(x["nome"] == projeto for x in l), "o cartão do projeto aparecer", aplicativo)

    apertar(abrir_do_cartao(lidos, projeto))
    ler_depois_de(lidos, aplicativo)
    cabecalho = "Projeto: %s  ·  %s registros" % (projeto, registros)
    lidos = esperar(lambda l: any(x["nome"].startswith(cabecalho) for x in l), "o cabeçalho do projeto", aplicativo)
    nomes = {x["nome"] for x in lidos}
    ausentes = [e for e in ENTRADAS_BARRA_LATERAL if e not in nomes]
    if ausentes:
        falhar("entradas da barra lateral não lidas: " + ", ".join(ausentes))

    for entrada, titulo in ENTRADAS_BARRA_LATERAL.items():
        apertar(botao(lidos, entrada))
        lidos = ler_depois_de(lidos, aplicativo)
        if not any(x["papel"] == "label" and x["nome"] == titulo and pyatspi.STATE_SHOWING in x["estados"]
                   for x in lidos):
            falhar("a tela de %r não apareceu" % entrada)

    # Still alive and still answering: the process runs and a fresh read reaches the header.
    os.kill(pid, 0)
    if not any(x["nome"].startswith(cabecalho) for x in percorrer(aplicativo)):
        falhar("o programa deixou de responder ao leitor")
    print("ok: %d widgets lidos na última leitura" % len(lidos), flush=True)


if __name__ == "__main__":
    try:
        main()
    except ProcessLookupError:
        falhar("o programa terminou durante a leitura")
    except Exception as erro:  # a reader's call into a crashed program fails with a D-Bus error
        falhar("leitura interrompida: %r" % (erro,))
