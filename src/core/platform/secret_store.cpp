/*
 * Makes libsecret's asynchronous calls look synchronous and bounded in time. Each public function
 * gives executar one lambda that starts a call and another that reads its result; executar turns a
 * private main context until ao_concluir hands over the result or the time is up. The second
 * lambda passes any GError to verificar, which throws it as an ErroCofre. disponivel turns that
 * into false, while the others let it reach the caller.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <functional>

namespace corvela::cofre {

namespace {

// Entries use the generic schema's attribute names, as other keyring clients do.
const SecretSchema* esquema() {
  // Built once and kept for the life of the process, so the returned pointer stays valid. The
  // attributes left zeroed by `s{}` end the list.
  static const SecretSchema e = [] {
    SecretSchema s{};
    s.name = "org.freedesktop.Secret.Generic";
    // Lookups compare the attributes only, so entries saved under another schema name are found
    // too.
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &e;
}

// How much longer we wait for a cancelled call to report back.
constexpr gint64 FOLGA_CANCELAMENTO_US = 500'000;

struct Espera {
  GAsyncResult* resultado = nullptr;
};

void ao_concluir(GObject*, GAsyncResult* resultado, gpointer dados) {
  // Takes a reference of its own, because the caller's may be dropped when the callback returns.
  static_cast<Espera*>(dados)->resultado = G_ASYNC_RESULT(g_object_ref(resultado));
}

// Does no work: the timer exists to wake the loop in executar, and G_SOURCE_CONTINUE keeps it
// firing.
gboolean acordar(gpointer) { return G_SOURCE_CONTINUE; }

using Inicio = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
using Fim = std::function<void(GAsyncResult*)>;

// Runs one asynchronous call on a private main context, for at most `prazo_s`
// seconds; past that it is cancelled. `fim` reads the result.
void executar(double prazo_s, const Inicio& iniciar, const Fim& fim) {
  GMainContext* contexto = g_main_context_new();
  // Must precede `iniciar`: an asynchronous call reports to the context that is the thread's
  // default when it starts.
  g_main_context_push_thread_default(contexto);
  // Every 20 ms this ends the blocking iteration below, so the deadline is checked even when
  // nothing arrives.
  GSource* relogio = g_timeout_source_new(20);
  g_source_set_callback(relogio, acordar, nullptr, nullptr);
  g_source_attach(relogio, contexto);
  GCancellable* cancelavel = g_cancellable_new();
  // On the heap, because a callback that comes after the wait was given up would write into a dead
  // stack frame.
  auto* espera = new Espera;
  iniciar(cancelavel, ao_concluir, espera);

  gint64 limite = g_get_monotonic_time() + static_cast<gint64>(prazo_s * 1e6);
  bool cancelado = false;
  while (!espera->resultado) {
    gint64 agora = g_get_monotonic_time();
    if (!cancelado && agora >= limite) {
      // Cancelling asks the call to finish with an error, which still needs the loop to run. With
      // 2.0 s, the wait is given up about 2.5 s after the start.
      g_cancellable_cancel(cancelavel);
      cancelado = true;
      limite = agora + FOLGA_CANCELAMENTO_US;
    } else if (cancelado && agora >= limite) {
      break;
    }
    g_main_context_iteration(contexto, TRUE);
  }
  GAsyncResult* resultado = espera->resultado;
  // A call that never reported back may still hold `espera`: it is left alone.
  if (resultado) delete espera;
  g_source_destroy(relogio);
  g_source_unref(relogio);
  g_object_unref(cancelavel);
  g_main_context_pop_thread_default(contexto);
  g_main_context_unref(contexto);
  if (!resultado) throw ErroCofre("O cofre seguro do sistema não respondeu a tempo.");
  // `fim` throws when the call failed, and the result has to be released on that path as well.
  try {
    fim(resultado);
  } catch (...) {
    g_object_unref(resultado);
    throw;
  }
  g_object_unref(resultado);
}

void verificar(GError* erro) {
  if (!erro) return;
  // Copied before g_error_free releases the message.
  std::string mensagem = erro->message ? erro->message : "falha do cofre seguro";
  g_error_free(erro);
  throw ErroCofre(mensagem);
}

}  // namespace

bool disponivel(double prazo_s) {
  try {
    bool ok = false;
    executar(
        prazo_s,
        [](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
          secret_service_get(SECRET_SERVICE_OPEN_SESSION, c, cb, d);
        },
        [&](GAsyncResult* r) {
          GError* erro = nullptr;
          SecretService* servico = secret_service_get_finish(r, &erro);
          // Released before verificar, which may throw; only the pointer's being non-null matters
          // afterwards.
          if (servico) g_object_unref(servico);
          verificar(erro);
          ok = servico != nullptr;
        });
    return ok;
  } catch (const ErroCofre&) {
    return false;
  }
}

std::optional<std::string> ler_senha(std::string_view servico, std::string_view conta, double prazo_s) {
  // libsecret needs zero-terminated strings, which a string_view does not promise.
  std::string s(servico), u(conta);
  std::optional<std::string> senha;
  executar(
      prazo_s,
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret_password_lookup(esquema(), c, cb, d, "service", s.c_str(), "username", u.c_str(), nullptr);
      },
      [&](GAsyncResult* r) {
        GError* erro = nullptr;
        gchar* valor = secret_password_lookup_finish(r, &erro);
        // Null without an error means that no entry matched, and the result stays empty.
        if (valor) {
          senha = std::string(valor);
          secret_password_free(valor);
        }
        verificar(erro);
      });
  return senha;
}

void gravar_senha(std::string_view servico, std::string_view conta, std::string_view senha, double prazo_s) {
  std::string s(servico), u(conta), p(senha);
  std::string rotulo = "Password for '" + u + "' on '" + s + "'";
  executar(
      prazo_s,
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        // An entry with the same two attributes is replaced, not duplicated. The label is only
        // what a keyring program displays; lookups do not use it.
        secret_password_store(esquema(), SECRET_COLLECTION_DEFAULT, rotulo.c_str(), p.c_str(), c, cb, d, "service",
                              s.c_str(), "username", u.c_str(), nullptr);
      },
      [&](GAsyncResult* r) {
        GError* erro = nullptr;
        secret_password_store_finish(r, &erro);
        verificar(erro);
      });
}

void apagar_senha(std::string_view servico, std::string_view conta, double prazo_s) {
  std::string s(servico), u(conta);
  executar(
      prazo_s,
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret_password_clear(esquema(), c, cb, d, "service", s.c_str(), "username", u.c_str(), nullptr);
      },
      [&](GAsyncResult* r) {
        GError* erro = nullptr;
        // The returned false is ignored because it also means that nothing matched; only a GError
        // counts as a failure.
        secret_password_clear_finish(r, &erro);
        verificar(erro);
      });
}

}  // namespace corvela::cofre
