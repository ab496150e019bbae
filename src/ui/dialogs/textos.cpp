/*
 * Holds three long Portuguese texts as constants for display. The header has to be included here:
 * a const pointer at namespace scope is private to its source file unless an extern declaration
 * comes first, and without it the users of these names would not link. The texts contain accents,
 * dashes and bullets outside ASCII, so a reader must decode them as UTF-8, as the dialogs do with
 * QString::fromUtf8.
 */
#include "dialogs/textos.h"

namespace corvela {

// A raw string keeps line breaks and quotation marks exactly as written, so the quoted command
// names need no escapes, but a closing parenthesis directly followed by a double quote would end
// the text early. The title starts right after the opening parenthesis to avoid a blank first
// line. Sections 1 to 7 match the seven stages announced in the introduction and section 8 is the
// optional one, so adding a stage means changing that count and the numbering too. Command names
// quoted here are plain copies and must be kept in step with the labels on screen.
const char* const TEXTO_AJUDA = R"(GUIA DE USO — CORVELA LAB

O Corvela Lab é uma plataforma geral de apoio a pesquisas acadêmicas com textos digitais publicados em plataformas online. O trabalho está organizado em um fluxo de sete etapas, da coleta ao relatório metodológico. O dicionário temático é editável: um tema de pesquisa aparece apenas como exemplo e pode ser substituído por qualquer outro. As etapas principais estão disponíveis. O pesquisador interpreta os resultados segundo o seu próprio protocolo e revisa os dados antes de compartilhá-los.

1. COLETA DE COMENTÁRIOS
Na barra lateral, escolha "Coleta de comentários". Cole uma URL, um ID de vídeo ou uma playlist, defina o limite e clique em "Interpretar fonte". Quando uma mesma URL contiver um vídeo e uma playlist, escolha explicitamente qual deles deseja analisar. O ID do vídeo é a parte final do endereço do vídeo: em https://www.youtube.com/watch?v=ExEmPlo0000, o ID seria ExEmPlo0000. Esse endereço é fictício e não deve ser usado como fonte real.

2. LIMPEZA E ANONIMIZAÇÃO
Selecione "Limpeza e anonimização", escolha um arquivo CSV ou Excel e marque as opções desejadas. Remover URLs reduz ruídos; anonimizar identificadores ajuda a proteger os usuários. Revise sempre o resultado antes de compartilhar qualquer material.

3. DICIONÁRIO TEMÁTICO
Use "Dicionário Temático" para revisar categorias, termos e observações. Projetos novos começam com o dicionário vazio: carregue ou cadastre um dicionário adequado ao tema do corpus. Um conjunto de exemplo sobre um tema pode ser mantido fora do projeto como exemplo editável e nunca é carregado automaticamente. Acrescente linhas e registre as justificativas metodológicas. O grupo de pesquisa deve revisar o dicionário antes da classificação.

4. CLASSIFICAÇÃO LEXICAL
Carregue o corpus tratado e execute a classificação. A classificação lexical é um apoio exploratório e não substitui a leitura humana, a análise contextual nem a decisão teórica.

5. AMOSTRAGEM
Informe a coluna de estratificação e o número de casos por estrato. Registre a semente e os critérios para que a seleção possa ser reproduzida.

6. EXPORTAÇÃO
Escolha o corpus e um formato de saída (Iramuteq, QDA Miner Lite, CSV ou Excel). Verifique se o arquivo está anonimizado antes de exportá-lo ou enviá-lo a outras pessoas.

7. RELATÓRIO METODOLÓGICO
Registre a pergunta de pesquisa, o período, os critérios de inclusão e exclusão, as decisões, as versões, as limitações e as revisões realizadas. O relatório acompanha os dados tratados e mantém o trabalho rastreável.

8. ANÁLISE CONTEXTUAL ASSISTIDA POR IA (OPCIONAL)
A chave do YouTube serve apenas para coletar dados públicos. A chave do Gemini ou do OpenRouter serve ao apoio interpretativo e não substitui a primeira. É possível trabalhar sem IA no modo "Manual" ou escolher os modos "Assistido" ou "Automático". Os textos só são enviados após uma ação explícita e a confirmação do pesquisador. O provedor pode aplicar políticas de privacidade, limites, cotas ou cobranças conforme o plano da chave utilizada.

BOAS PRÁTICAS
Trabalhe com dados públicos dentro das regras aplicáveis, nunca divulgue chaves de API, evite publicar citações que permitam reidentificar pessoas, consulte as normas institucionais e de ética em pesquisa e use "Arquivo > Criar backup" para manter uma cópia local do projeto.
)";

// The licence is named in the first paragraph and linked near the end, so a change of licence has
// to touch both, along with the lists of permissions and conditions between them. The closing
// paragraph sets limits to that licence: research data stays with the researchers and third-party
// libraries keep their own terms. The bullets are ordinary characters in plain text, not markup,
// and each paragraph is one long line that relies on the display to wrap it.
const char* const TEXTO_LICENCA = R"(LICENÇA

Corvela Lab é distribuído sob a licença Creative Commons Atribuição 4.0 Internacional (CC BY 4.0).

Você pode:
• Compartilhar — copiar e redistribuir o material em qualquer suporte ou formato;
• Adaptar — remixar, transformar e criar a partir do material para qualquer fim.

Desde que:
• Atribuição — dê o crédito apropriado à equipe do projeto Corvela Lab, forneça um link para a licença e indique se foram feitas alterações.

Sem restrições adicionais — você não pode aplicar termos jurídicos ou medidas técnicas que restrinjam outras pessoas de fazer algo que a licença permita.

Texto completo da licença: https://creativecommons.org/licenses/by/4.0/deed.pt-br

Os dados coletados, os corpora e os relatórios produzidos com o aplicativo pertencem aos respectivos pesquisadores e seguem as regras das plataformas de origem, das instituições e dos comitês de ética envolvidos. As bibliotecas de terceiros usadas pelo aplicativo mantêm as suas próprias licenças.
)";

// The list of libraries is written by hand and nothing here ties it to the build, so replacing a
// dependency means editing its line as well. Some lines cover two libraries with separate roles:
// libxlsxwriter writes Excel files while FreeXL reads them. The last paragraph describes the state
// of the present version and needs another look whenever the parts it names change.
const char* const TEXTO_DESENVOLVIMENTO = R"(DESENVOLVIMENTO

Desenvolvido pela equipe do projeto Corvela Lab.

O aplicativo foi desenvolvido como uma plataforma acadêmica geral para a coleta, o tratamento, a classificação, a amostragem, a exportação e a documentação metodológica de textos digitais de plataformas online.

Linguagem e bibliotecas principais:
• C++20 — linguagem de implementação
• Qt 6 Widgets — interface gráfica
• SQLite 3 — organização de dados tabulares
• libcurl — comunicação HTTP preparada para a API
• biblioteca padrão do C++ — variáveis de ambiente
• yaml-cpp — configuração do projeto
• libxlsxwriter e FreeXL — leitura e escrita de Excel
• libarchive e pugixml — geração de relatórios DOCX
• OpenSSL — resumos SHA-256 de conjuntos de dados e arquivos
• ICU e PCRE2 — texto Unicode e expressões regulares
• libsecret — armazenamento seguro das chaves de IA
• código próprio — leitura e escrita de JSON
• GoogleTest, Qt Test e cpp-httplib — testes automatizados com servidores locais

A lógica da API do YouTube e das análises avançadas permanece modular e provisória nesta versão, para que as decisões metodológicas sejam definidas antes da automação completa.
)";

}  // namespace corvela
