#include "menubar/tray_texts.h"

#include <optional>

#include "shell/state.h"

namespace zorvanto::menubar {

const TrayTexts TRAY_TEXTS_EN = {
    "Stop timer",
    "Continue {}",
    "Start a timer\u2026",
    "Open Zorvanto",
    "Go to Timesheet",
    "Start at login",
    "Quit Zorvanto",
    "Zorvanto \u2014 no timer running",
    "Zorvanto updated",
    "A new version is ready \u2014 it will apply the next time Zorvanto restarts.",
    "No timer running",
    "Still working? Press \u25B6 in the menu bar to continue {}.",
    "Still working? Start a timer so the time counts.",
    "Zorvanto can\u2019t update itself",
    "Version {} is ready, but your account can\u2019t change the folder Zorvanto is installed in. "
    "Ask an administrator to install it.",
};

const TrayTexts TRAY_TEXTS_ES = {
    "Detener timer",
    "Continuar {}",
    "Empezar un timer\u2026",
    "Abrir Zorvanto",
    "Ir a la hoja de horas",
    "Abrir al iniciar sesi\u00F3n",
    "Salir de Zorvanto",
    "Zorvanto \u2014 sin timer activo",
    "Zorvanto se actualiz\u00F3",
    "Hay una versi\u00F3n nueva lista \u2014 se aplicar\u00E1 la pr\u00F3xima vez que Zorvanto se "
    "reinicie.",
    "Ning\u00FAn timer en marcha",
    "\u00BFSigues trabajando? Pulsa \u25B6 en la barra de men\u00FAs para continuar {}.",
    "\u00BFSigues trabajando? Inicia un timer para que el tiempo cuente.",
    "Zorvanto no puede actualizarse",
    "La versi\u00F3n {} est\u00E1 lista, pero tu cuenta no puede cambiar la carpeta donde "
    "est\u00E1 "
    "instalado Zorvanto. Pide a un administrador que la instale.",
};

const TrayTexts& tray_texts(std::string_view lang) {
  return lang == "es" ? TRAY_TEXTS_ES : TRAY_TEXTS_EN;
}

const TrayTexts& tray_texts(platform::App& app) {
  std::string_view lang = shell::tray_lang_state(app).value.get();
  return tray_texts(lang);
}

namespace {

// Byte offsets where each code point starts; a stray continuation byte counts
// as part of the code point before it.
bool starts_code_point(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

std::string truncate_label(std::string_view label, std::size_t n) {
  std::size_t count = 0;
  for (unsigned char byte : label) count += starts_code_point(byte) ? 1 : 0;
  if (count <= n) return std::string(label);
  if (n == 0) return std::string();
  // Keep the first n - 1 code points.
  std::size_t kept = 0;
  std::size_t end = 0;
  for (; end < label.size(); ++end) {
    if (starts_code_point(static_cast<unsigned char>(label[end]))) {
      if (kept == n - 1) break;
      ++kept;
    }
  }
  return std::string(label.substr(0, end)) + "\u2026";
}

std::string fill_placeholder(std::string_view text, std::string_view label) {
  std::string out;
  out.reserve(text.size() + label.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
      out.append(label);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void update_timer_item(platform::App& app) {
  const TrayTexts& texts = tray_texts(app);
  bool running = shell::tray_timer_state(app).value.get().has_value();
  std::optional<std::string> label = shell::tray_resume_state(app).value.lock()->label;
  std::string text;
  if (running) {
    text = std::string(texts[kMenuStop]);
  } else if (label && !label->empty()) {
    text = fill_placeholder(texts[kMenuContinue], truncate_label(*label, 32));
  } else {
    text = std::string(texts[kMenuStart]);
  }
  auto handles = shell::tray_menu_handles_state(app).value.lock();
  if (*handles && (*handles)->timer) (*handles)->timer->set_text(text);
}

}  // namespace zorvanto::menubar
