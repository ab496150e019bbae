#!/usr/bin/env python3
"""Builds the fixture corpus and dictionary of the text services and computes,
independently of the C++ code, what cleaning, classification, sampling and the
exploratory analysis must give for them (Python's re and str.casefold carry the
same Unicode semantics). Run once; its outputs are committed as data and the
tests never call Python.

    python3 tests/data/corpus/gerar_esperados.py
"""
import hashlib
import hmac
import json
import math
import random
import re
from collections import Counter
from pathlib import Path

AQUI = Path(__file__).resolve().parent

BASE = [
    "A ciclovia da Avenida Paulista ficou ótima, parabéns à prefeitura!",
    "Alguém sabe quando vão terminar a CICLOVIA da zona leste?",
    "As ciclovias novas não ligam nada a lugar nenhum...",
    "Sou pró-ciclovia, mas o projeto foi mal feito.",
    "Que ÓDIO dessa gestão, só promessa e nada de obra",
    "Não é ódio, é cansaço de esperar ônibus lotado 😡😡",
    "odio mesmo é pegar o metrô às 18h",
    "Transporte público de qualidade é direito, não favor. #MobilidadeUrbana",
    "transporte  público   lotado todo dia, e ninguém faz nada",
    "Me liga no (11) 98765-4321 que te explico o esquema",
    "Contato: +55 11 91234-5678 (só WhatsApp)",
    "Meu número antigo era 12345678, não liga mais",
    "Código do pedido 1 2 3 4 5 chegou?",
    "Manda no e-mail joao.silva@exemplo.com.br que eu respondo",
    "Escreve pra contato@coletivo-bike.org ou @coletivobike no insta",
    "Veja o vídeo completo em https://www.youtube.com/watch?v=abc123 e tire suas conclusões",
    "Mais informações: www.prefeitura.sp.gov.br/mobilidade",
    "Fonte: http://dados.gov.br/dataset/acidentes?ano=2023 (dados abertos)",
    "@MariaSouza concordo com você, a Guarda-chuva d’água não resolve 😂",
    "@pedro_123 @ana_lima vocês viram isso??",
    "Guarda-chuva d'água e capa de chuva, é o que resta pra quem pedala em SP",
    "Bom dia, São Paulo! ☀️ Hoje tem bicicletada na Paulista #bicicletada #SP",
    "Eu acho que a Prefeitura de São Paulo deveria ouvir os ciclistas",
    "O governador falou na TV Cultura que vai ampliar o Metrô até 2030",
    "Sério que o vereador votou contra??? Vergonha!!!",
    "kkkkkkk essa foi boa 😂😂😂",
    "Parabéns pelo vídeo, conteúdo excelente 👏👏",
    "Isso é fake news, checa a fonte antes de compartilhar",
    "FAKE NEWS de novo? Chega, denunciei o canal",
    "A saúde pública tá abandonada, fila de 6 meses pra consulta",
    "Educação de qualidade começa com professor bem pago 📚",
    "Segurança   pública\tprecisa\nde investimento, não de discurso",
    "Tem que acabar com essa violência no trânsito, já perdi um amigo atropelado",
    "Motorista de aplicativo também sofre com o trânsito, ninguém fala disso",
    "Uber, 99 e táxi: todo mundo parado no mesmo engarrafamento",
    "Falta ciclofaixa no centro, e a que tem vive ocupada por carro",
    "Ciclovia-modelo? Só se for modelo de desperdício",
    "Quem pedala sabe: buraco, carro na ciclofaixa e zero fiscalização",
    "A tarifa zero funcionou em várias cidades, por que não aqui?",
    "Tarifa do ônibus subiu de novo, R$ 4,40 é um absurdo",
    "Estou gostando muito do canal, continuem assim!",
    "Primeiro comentário!!! 🥇",
    "Alguém mais veio pelo Twitter? #VemPraRua",
    "Não concordo com nada do que foi dito, mas respeito",
    "Ódio gratuito nos comentários, que tristeza",
    "Ciclistas também precisam respeitar o pedestre, né",
    "O pedestre é sempre o último a ser lembrado no planejamento urbano",
    "Moro em Belo Horizonte e aqui a situação é pior",
    "Em Curitiba o BRT funciona bem há décadas",
    "Rio de Janeiro: VLT vazio e ônibus lotado, vai entender",
    "Recife precisa de mais metrô e menos viaduto",
    "Porto Alegre teve ciclovia destruída pela enchente 😢",
    "Saudades do tempo em que dava pra andar a pé tranquilo",
    "a.b testes: versão a1b não deveria contar",
    "Meu telefone é 3333 4444, liga à noite",
    "Liga 0800 123 4567 e reclama na ouvidoria",
    "Ana Júlia e Çaio (nome com Ç mesmo) foram ao Ébano Bar",
    "ÁGUA, ÉGUA, ÍNDIO, ÓCULOS, ÚTIL — palavras com acento agudo",
    "Está difícil; né? Não-é? Pois é...",
    "Olha o Instagram dele: @joão_silva (não existe)",
    "email: maria+mobilidade@gmail.com e também pedro@site.io",
    "Texto com espaço\u00a0inseparável e fim   ",
    "   começa com espaços e termina com tab\t",
    "MUITO BOM!!! MELHOR VÍDEO DO ANO",
    "Gente, o ônibus 875A-10 não passa desde ontem",
    "São 9h e o trem ainda não chegou. Linha 9-Esmeralda é um caos",
    "Alô @Prefeitura_SP, cadê a manutenção da ciclovia?",
    "Por um transporte público gratuito e de qualidade! ✊",
    "Isso aí é culpa do governo federal, não da prefeitura",
    "Culpa de todos nós que votamos mal, sejamos honestos",
    "A bicicleta elétrica mudou minha vida 🚲⚡",
    "Patinete é perigoso demais na calçada",
    "Ônibus elétrico é o futuro, já tem em Santiago",
    "Que vídeo esclarecedor, obrigada por compartilhar ❤️",
    "Vídeo longo demais, resume aí",
    "O ódio nas redes é um problema sério; ódio não constrói nada",
    "não sei não... acho que é exagero",
    "",
    "   ",
    "👍",
]

CIDADES = ["São Paulo", "Recife", "Belém", "Manaus", "Goiânia", "Florianópolis", "Natal"]
EMOJIS = ["😂", "😡", "👏", "🚲", "❤️", "☀️", "✊", "😢"]
HASHTAGS = ["#Mobilidade", "#ciclovia", "#TarifaZero", "#SP", "#VidaUrbana"]
PREFIXOS = ["Sim, ", "Pois é, ", "Concordo: ", "Hmm ", "EXATO! ", "Olha, "]
SUFIXOS = [" kkk", " né?", "!!!", " 👏", " #Mobilidade", " — abraço de Recife", " Ligue 11 94567 1234"]


def variar(rng, texto):
    op = rng.randrange(8)
    if op == 0:
        return rng.choice(PREFIXOS) + texto
    if op == 1:
        return texto + rng.choice(SUFIXOS)
    if op == 2:
        return texto.upper()
    if op == 3:
        return texto.replace(" ", "  ", 2) + " " + rng.choice(EMOJIS)
    if op == 4:
        return f"Aqui em {rng.choice(CIDADES)} também: {texto}"
    if op == 5:
        return texto + " " + rng.choice(HASHTAGS) + " " + rng.choice(HASHTAGS)
    if op == 6:
        return texto + "\n" + rng.choice(BASE)
    return texto.lower()


def montar_corpus():
    rng = random.Random(20240611)
    textos = list(BASE)
    while len(textos) < 320:
        textos.append(variar(rng, rng.choice(BASE)))
    autores = ["Maria Souza", "joao123", " Ana ", "Pedro", None, "   ", "Carla Dias", 42]
    categorias = ["mobilidade", "política", "saúde", "Mobilidade", None]
    linhas = []
    for i, t in enumerate(textos):
        linha = {
            "comment_id": f"c{i:04d}",
            "texto": t,
            "autor": autores[i % len(autores)],
            "autor_channel_id": f"UC{i % 37:05d}",
            "author_channel_id": None if i % 11 == 0 else f"chan-{i % 13}",
            "categoria": categorias[(i * 7) % len(categorias)],
        }
        linhas.append(linha)
    # Cells of other kinds in the text column are treated as text.
    linhas.append({"comment_id": "n1", "texto": None, "autor": "x", "autor_channel_id": "UC", "author_channel_id": "y", "categoria": "saúde"})
    linhas.append({"comment_id": "n2", "texto": 1234567890123, "autor": "x", "autor_channel_id": "UC", "author_channel_id": "y", "categoria": None})
    linhas.append({"comment_id": "n3", "texto": 2.5, "autor": "x", "autor_channel_id": "UC", "author_channel_id": "y", "categoria": "política"})
    linhas.append({"comment_id": "n4", "texto": True, "autor": "x", "autor_channel_id": "UC", "author_channel_id": "y", "categoria": "mobilidade"})
    return linhas


DICIONARIO = [
    ("mobilidade", "ciclovia"),
    ("mobilidade", "Ciclovia"),
    ("mobilidade", "ciclofaixa"),
    ("mobilidade", "transporte público"),
    ("mobilidade", "ônibus"),
    ("mobilidade", "metrô"),
    ("mobilidade", "tarifa zero"),
    ("mobilidade", "bicicleta"),
    ("mobilidade", "BRT"),
    ("mobilidade", "VLT"),
    ("ódio", "ódio"),
    ("ódio", "vergonha"),
    ("desinformação", "fake news"),
    ("desinformação", "fonte"),
    ("segurança", "segurança pública"),
    ("segurança", "violência"),
    ("segurança", "atropelado"),
    ("saúde", "saúde pública"),
    ("saúde", "consulta"),
    ("educação", "educação"),
    ("educação", "professor"),
    ("cidades", "são paulo"),
    ("cidades", "Recife"),
    ("cidades", "Belo Horizonte"),
    ("cidades", "rio de janeiro"),
    ("testes", "a.b"),
    ("testes", "r$ 4,40"),
    ("testes", "d’água"),
    ("testes", "guarda-chuva"),
    ("testes", "não-é"),
    ("humor", "kkk"),
    ("humor", "kkkkkkk"),
    ("transporte", "ônibus"),
    ("  espaços  ", "  pedestre  "),
    ("vazio", ""),
    ("", "sem categoria"),
    (None, "ciclovia"),
    ("nulo", None),
    ("números", "9h"),
    ("números", "2030"),
]


def texto(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    return str(v)


# Cleaning -------------------------------------------------------------------
ESPACOS = re.compile(r"\s+")
LINK = re.compile(r"https?://\S+|www\.\S+")
EMAIL = re.compile(r"[\w.+-]+@[\w.-]+\.[A-Za-z]{2,}")
MENCAO = re.compile(r"@[A-Za-z0-9_]+")
TELEFONE = re.compile(r"\b(?:\+?\d[\d ()-]{7,}\d)\b")
IDENTIDADES = ["autor", "author", "author_name", "user_id", "author_channel_id", "autor_channel_id"]
# The project secret the tests pseudonymise with (tests/core/corpus/apoio_texto.h).
SEGREDO_TESTE = "segredo-de-teste-da-limpeza"


def anon(v):
    codigo = hmac.new(SEGREDO_TESTE.encode("utf-8"), texto(v).encode("utf-8"), hashlib.sha256)
    return "anon_" + codigo.hexdigest()[:12]


def limpar(v, urls, anonimizar):
    t = ESPACOS.sub(" ", texto(v)).strip()
    if urls:
        t = LINK.sub(" [URL_REMOVIDA] ", t)
    t = EMAIL.sub(" [EMAIL_REMOVIDO] ", t)
    if anonimizar:
        t = MENCAO.sub(" [USUARIO_REMOVIDO] ", t)
        t = TELEFONE.sub(" [TELEFONE_POSSIVEL_REMOVIDO] ", t)
    return ESPACOS.sub(" ", t).strip()


def motivos(v, limpo, urls, anonimizar):
    original = texto(v)
    if original == limpo:
        return ""
    m = []
    if urls and LINK.search(original):
        m.append("URL")
    if EMAIL.search(original):
        m.append("e-mail")
    if anonimizar and MENCAO.search(original):
        m.append("usuário")
    return "; ".join(m) if m else "normalização de espaços"


def esperado_limpeza(corpus):
    saida = []
    for linha in corpus:
        r = {"comment_id": linha["comment_id"]}
        for nome, urls, an in (("tudo", True, True), ("nada", False, False), ("so_anon", False, True)):
            limpo = limpar(linha["texto"], urls, an)
            r[f"texto_{nome}"] = limpo
            r[f"motivos_{nome}"] = motivos(linha["texto"], limpo, urls, an)
        for col in ("autor", "author_channel_id", "autor_channel_id"):
            v = linha[col]
            r[f"{col}_anon"] = anon(v) if texto(v).strip() else ""
        saida.append(r)
    return saida


# Classification ---------------------------------------------------------------
def regras():
    out = []
    for cat, termo in DICIONARIO:
        c, t = texto(cat).strip(), texto(termo).strip()
        if c and t:
            out.append((c, t))
    return out


def classificar(corpus):
    rs = [(c, t, re.compile(r"(?<!\w)" + re.escape(t.casefold()) + r"(?!\w)")) for c, t in regras()]
    saida = []
    for linha in corpus:
        dobrado = texto(linha["texto"]).casefold()
        cats, termos = [], []
        for c, t, p in rs:
            if p.search(dobrado):
                if c not in cats:
                    cats.append(c)
                if t not in termos:
                    termos.append(t)
        saida.append({
            "comment_id": linha["comment_id"],
            "categorias_lexicais": "; ".join(cats) if cats else "não classificado",
            "termos_encontrados": "; ".join(termos),
            "confianca_operacional": "alta" if termos else "baixa",
        })
    return saida


# Sampling: xoshiro256** seeded by splitmix64, front-to-back Fisher–Yates -------
M64 = (1 << 64) - 1


class Xoshiro:
    def __init__(self, semente):
        x = semente & M64
        self.s = []
        for _ in range(4):
            x = (x + 0x9E3779B97F4A7C15) & M64
            z = x
            z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M64
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M64
            self.s.append(z ^ (z >> 31))

    @staticmethod
    def rotl(x, k):
        return ((x << k) | (x >> (64 - k))) & M64

    def proximo(self):
        s = self.s
        r = (self.rotl((s[1] * 5) & M64, 7) * 9) & M64
        t = (s[1] << 17) & M64
        s[2] ^= s[0]
        s[3] ^= s[1]
        s[1] ^= s[2]
        s[0] ^= s[3]
        s[2] ^= t
        s[3] = self.rotl(s[3], 45)
        return r

    def abaixo_de(self, n):
        limiar = (1 << 64) % n
        while True:
            r = self.proximo()
            if r >= limiar:
                return r % n


def amostrar(corpus, coluna, tamanho, semente):
    estratos = {}
    nulos = []
    for i, linha in enumerate(corpus):
        v = linha[coluna]
        (nulos if v is None else estratos.setdefault(v, [])).append(i)
    # Numbers sort before texts, as in the C++ ordering of stratum values.
    ordem = [estratos[k] for k in sorted(estratos, key=lambda k: (isinstance(k, str), k))] + ([nulos] if nulos else [])
    escolhidas = []
    for linhas in ordem:
        linhas = list(linhas)
        g = Xoshiro(semente)
        for i in range(min(tamanho, len(linhas))):
            j = i + g.abaixo_de(len(linhas) - i)
            linhas[i], linhas[j] = linhas[j], linhas[i]
            escolhidas.append(linhas[i])
    return [corpus[i]["comment_id"] for i in escolhidas]


# Exploratory analysis ---------------------------------------------------------------
TOKEN = re.compile(r"[\wÀ-ÖØ-öø-ÿ]+(?:['’-][\wÀ-ÖØ-öø-ÿ]+)*")
HASHTAG = re.compile(r"#[\wÀ-ÖØ-öø-ÿ_]+")
MENCAO_X = re.compile(r"@[\wÀ-ÖØ-öø-ÿ_]+")
EMOJI = re.compile("[\U0001F300-\U0001FAFF\u2600-\u27BF]")
ENTIDADE = re.compile(r"\b[A-ZÁÉÍÓÚÂÊÔÃÕÇ][\wÀ-ÖØ-öø-ÿ-]{2,}\b")


def tokenizar(t, stopwords=None):
    pare = {s.casefold() for s in (stopwords or [])}
    return [x.casefold() for x in TOKEN.findall(texto(t)) if x.casefold() not in pare]


def topo(contador, n):
    return [[k, c] for k, c in contador.most_common(n)]


def analisar(corpus, min_token_len=1, ngram_n=2, stopwords=None, max_terms=100, max_coocorrencias=100,
             frequencia_minima=1):
    textos = [texto(l["texto"]) for l in corpus]
    docs = [[t for t in tokenizar(x, stopwords) if len(t) >= min_token_len] for x in textos]
    freq = Counter(t for d in docs for t in d)

    def ngramas(n):
        c = Counter()
        for d in docs:
            if len(d) >= n:
                for i in range(len(d) - n + 1):
                    c[" ".join(d[i:i + n])] += 1
        return Counter({k: v for k, v in c.items() if v >= frequencia_minima})

    filtradas = Counter({k: v for k, v in freq.items() if v >= frequencia_minima})
    uni, bi, tri, pedido = ngramas(1), ngramas(2), ngramas(3), ngramas(ngram_n)
    co = Counter()
    for d in docs:
        u = sorted(set(d))
        for i, a in enumerate(u):
            for b in u[i + 1:]:
                co[(a, b)] += 1
    hashtags = Counter(h.casefold() for x in textos for h in HASHTAG.findall(x))
    mencoes = Counter(m.casefold() for x in textos for m in MENCAO_X.findall(x))
    emojis = Counter(e for x in textos for e in EMOJI.findall(x))
    entidades = Counter(e for x in textos for e in ENTIDADE.findall(x))
    total = sum(len(d) for d in docs)
    B = max(sum(bi.values()), 1)
    N = max(total, 1)
    colocacoes = []
    for k, c in bi.most_common(max_terms):
        w1, w2 = k.split(" ")
        pmi = 0.0
        if w1 in filtradas and w2 in filtradas:
            pmi = round(math.log2((c / B) / ((filtradas[w1] / N) * (filtradas[w2] / N))), 4)
        colocacoes.append([k, c, pmi, "PMI"])
    salientes = [[k, c, round(c / total * 1000, 4) if total else 0.0, "frequência relativa por 1.000 tokens"]
                 for k, c in filtradas.most_common(max_terms)]
    hapax = [[k, c] for k, c in filtradas.items() if c == 1][:max_terms] if frequencia_minima <= 1 else []
    ents = topo(entidades, max_terms)
    return {
        "frequencias": topo(filtradas, max_terms),
        "hapax": hapax,
        "ngrams": topo(pedido, max_terms),
        "unigramas": topo(uni, max_terms),
        "bigramas": topo(bi, max_terms),
        "trigramas": topo(tri, max_terms),
        "colocacoes": colocacoes,
        "termos_salientes": salientes,
        "coocorrencias": [[a, b, c] for (a, b), c in co.most_common(max_coocorrencias)],
        "hashtags": topo(hashtags, max_terms),
        "emojis": topo(emojis, max_terms),
        "mencoes": topo(mencoes, max_terms),
        "entidades_superficiais": ents,
        "entidades_candidatas": ents,
        "descritivos": [
            ["documentos", len(textos)],
            ["tokens", total],
            ["tipos_distintos", len(filtradas)],
            ["media_tokens_por_documento", round(total / len(textos), 3) if textos else 0.0],
            ["documentos_com_texto", sum(1 for x in textos if x.strip())],
        ],
        "parametros": {
            "min_token_len": min_token_len,
            "ngram_n": ngram_n,
            "frequencia_minima": frequencia_minima,
            "stopwords": sorted({s.casefold() for s in (stopwords or [])}),
        },
    }


CONFIGURACOES_EXPLORATORIAS = {
    "padrao": {},
    "filtrado": {"stopwords": ["De", "a", "O", "e", "que", "É", "não", "da", "do"], "frequencia_minima": 2,
                 "ngram_n": 3, "max_terms": 40, "max_coocorrencias": 60},
    "longos": {"min_token_len": 4, "ngram_n": 4, "max_terms": 25, "max_coocorrencias": 25},
}


def escrever_jsonl(nome, linhas):
    with open(AQUI / nome, "w", encoding="utf-8") as f:
        for l in linhas:
            f.write(json.dumps(l, ensure_ascii=False) + "\n")


def main():
    corpus = montar_corpus()
    escrever_jsonl("corpus.jsonl", corpus)
    escrever_jsonl("dicionario.jsonl", [{"categoria": c, "termo": t} for c, t in DICIONARIO])
    escrever_jsonl("esperado_limpeza.jsonl", esperado_limpeza(corpus))
    escrever_jsonl("esperado_classificacao.jsonl", classificar(corpus))
    amostras = {f"{col}_{tam}_{sem}": amostrar(corpus, col, tam, sem)
                for col, tam, sem in (("categoria", 5, 42), ("categoria", 5, 43), ("autor", 3, -7))}
    with open(AQUI / "esperado_amostras.json", "w", encoding="utf-8") as f:
        json.dump(amostras, f, ensure_ascii=False, indent=2)
    esperado = {nome: {"parametros_chamada": cfg, "resultado": analisar(corpus, **cfg)}
                for nome, cfg in CONFIGURACOES_EXPLORATORIAS.items()}
    with open(AQUI / "esperado_exploratorio.json", "w", encoding="utf-8") as f:
        json.dump(esperado, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
