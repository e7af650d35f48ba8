#include "classe/entree/recueil.hpp"

#include <algorithm>
#include <cerrno>
#include <map>

#include "caracteres.hpp"
#include "lecture.hpp"

namespace plagiat {

namespace fs = std::filesystem;

namespace {

// Les métadonnées qu'ajoute macOS à une archive : un dossier __MACOSX, des fichiers "._nom".
bool metadonneesMacos(std::string_view nom) {
  const std::size_t barre = nom.rfind('/');
  const std::string_view base = barre == std::string_view::npos ? nom : nom.substr(barre + 1);
  return base.starts_with("._") || nom.starts_with("__MACOSX/") || nom == "__MACOSX" ||
         nom.find("/__MACOSX/") != std::string_view::npos;
}

// `nom` avec " (k)" avant son extension : "tp.c" devient "tp (2).c".
std::string numerote(const std::string& nom, std::size_t k) {
  const std::size_t barre = nom.rfind('/');
  const std::size_t point = nom.rfind('.');
  const std::size_t coupe =
      point != std::string::npos && point > (barre == std::string::npos ? 0 : barre + 1)
          ? point
          : nom.size();
  return nom.substr(0, coupe) + " (" + std::to_string(k) + ")" + nom.substr(coupe);
}

}  // namespace

std::vector<std::string> nomsDistincts(const std::vector<std::string>& noms, bool avantLExtension) {
  std::map<std::string, std::size_t> compte;
  for (const std::string& n : noms) ++compte[n];
  std::set<std::string> pris(noms.begin(), noms.end());
  std::set<std::string> vus;
  std::vector<std::string> distincts;
  distincts.reserve(noms.size());
  for (const std::string& n : noms) {
    if (compte[n] == 1 || vus.insert(n).second) {
      distincts.push_back(n);
      continue;
    }
    std::string autre;
    for (std::size_t k = 2;; ++k) {
      autre = avantLExtension ? numerote(n, k) : n + " (" + std::to_string(k) + ")";
      if (pris.insert(autre).second) break;
    }
    distincts.push_back(std::move(autre));
  }
  return distincts;
}

bool estSource(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".c" || e == ".h";
}

Recueil::Recueil(std::string soumission, std::size_t tailleMax)
    : soumission_(std::move(soumission)), tailleMax_(tailleMax) {}

void Recueil::mettreDeCote(std::string fichier, std::string raison) {
  lue_.misDeCote.push_back({soumission_, std::move(fichier), std::move(raison)});
}

void Recueil::ecarter(std::string raison) {
  if (lue_.ecartee.empty()) lue_.ecartee = std::move(raison);
}

void Recueil::ecarterPourLaTaille() {
  ecarter("plus de " + entierLu(tailleMax_) + " octets de source (--taille-max)");
}

void Recueil::ajouter(std::string nom, std::string texte) {
  ++sources_;
  total_ += texte.size();
  if (!texte.empty()) lue_.fichiers.emplace_back(std::move(nom), std::move(texte));
}

bool Recueil::enDouble(const std::string& nom, const std::string& cle) {
  if (vues_.emplace(nom, cle).second) return false;
  mettreDeCote(nom, "nom en double : une entrée de ce nom est déjà lue, celle-ci ne l'est pas");
  return true;
}

void Recueil::fichierDuDisque(const fs::path& chemin, const std::string& nom) {
  if (ecartee() || enDouble(nom, chemin.string())) return;
  if (estConteneur(nom)) {
    Conteneur a = Conteneur::duFichier(chemin.string());
    conteneur(a, nom + "/", 0, chemin.string());
    return;
  }
  std::string texte;
  // Tous les octets : le flux les voit tous, les blocs s'arrêtent au premier NUL.
  const int erreur = lireParMorceaux(
      chemin.c_str(), [&](std::string_view morceau) { texte.append(morceau); }, false,
      tailleMax_ - total_);
  if (erreur == EFBIG) {
    ecarterPourLaTaille();
  } else if (erreur != 0) {
    ecarter(chemin.string() + " : " + raison(erreur));
  } else {
    ajouter(nom, std::move(texte));
  }
}

void Recueil::conteneur(Conteneur& a, const std::string& prefixe, int profondeur,
                        const std::string& origine) {
  EntreeDeConteneur e;
  while (!ecartee() && a.suivante(e)) {
    const std::optional<std::string> propre = cheminRelatif(e.nom);
    if (!propre) {
      mettreDeCote(prefixe + nomEnUtf8(e.nom, e.codage),
                   "chemin absolu ou qui remonte par .., ignoré");
    } else if (!propre->empty()) {
      entree(a, e, prefixe + nomEnUtf8(*propre, e.codage), prefixe + *propre, profondeur);
    }
  }
  if (!ecartee() && !a.erreur().empty()) ecarter(origine + " : " + a.erreur());
}

void Recueil::entree(Conteneur& a, const EntreeDeConteneur& e, const std::string& nom,
                     const std::string& cle, int profondeur) {
  if (ecartee() || e.genre == GenreDEntree::Dossier) return;
  if (metadonneesMacos(nom)) {
    // Une seule ligne pour tout ce que macOS a ajouté.
    if (!macosVu_) mettreDeCote(nom, "métadonnées de macOS, ignorées");
    macosVu_ = true;
    return;
  }
  if (e.genre == GenreDEntree::Lien)
    return mettreDeCote(nom, "lien symbolique ou physique, ignoré");
  if (e.genre == GenreDEntree::Autre) return mettreDeCote(nom, "ni un fichier ni un dossier");
  const bool source = estSource(nom);
  if (!source && !estConteneur(nom)) return mettreDeCote(nom, "pas une source C (.c ou .h)");
  if (!source && profondeur <= 0) {
    return mettreDeCote(nom, "archive dans une archive, trop profonde pour être ouverte");
  }
  if (!source) return ouvrir(a, e, nom, nom + "/", profondeur - 1);
  if (enDouble(nom, cle)) return;
  if (e.chiffree) return ecarter(nom + " : contenu chiffré (protégé par un mot de passe)");
  // Une taille annoncée trop grande écarte la soumission sans rien décompresser.
  std::string texte;
  const Contenu c = e.taille && *e.taille > tailleMax_ - total_
                        ? Contenu::TropGros
                        : a.lire(texte, tailleMax_ - total_);
  if (c == Contenu::Illisible) return ecarter(nom + " : " + a.erreur());
  if (c == Contenu::TropGros) return ecarterPourLaTaille();
  ajouter(nom, std::move(texte));
}

void Recueil::ouvrir(Conteneur& a, const EntreeDeConteneur& e, const std::string& nom,
                     const std::string& prefixe, int profondeur) {
  if (ecartee()) return;
  if (e.chiffree) return ecarter(nom + " : contenu chiffré (protégé par un mot de passe)");
  // L'archive est lue en mémoire, puis ouverte : rien ne passe par le disque.
  std::string octets;
  const Contenu c = e.taille && *e.taille > tailleMaxDeConteneur
                        ? Contenu::TropGros
                        : a.lire(octets, tailleMaxDeConteneur);
  if (c == Contenu::Illisible) return ecarter(nom + " : " + a.erreur());
  if (c == Contenu::TropGros) {
    return ecarter(nom + " : archive de plus de " + entierLu(tailleMaxDeConteneur) + " octets");
  }
  Conteneur interieure = Conteneur::enMemoire(octets);
  conteneur(interieure, prefixe, profondeur, nom);
}

SoumissionLue Recueil::terminer() && {
  if (ecartee()) {
    lue_.fichiers.clear();
    lue_.misDeCote.clear();
    return std::move(lue_);
  }
  if (sources_ == 0) {
    // Ce qui a été mis de côté dit souvent pourquoi : un TP.C, un tp.txt.
    lue_.ecartee = "aucun fichier .c ni .h";
    constexpr std::size_t montres = 5;
    for (std::size_t k = 0; k < lue_.misDeCote.size() && k < montres; ++k) {
      lue_.ecartee += (k == 0 ? " (mis de côté : " : ", ") + lue_.misDeCote[k].fichier;
    }
    if (!lue_.misDeCote.empty()) lue_.ecartee += lue_.misDeCote.size() > montres ? ", …)" : ")";
  } else if (lue_.fichiers.empty()) {
    lue_.ecartee = "vide";
  }
  // Deux fichiers d'octets différents que leur lecture en UTF-8 a rendus homonymes : le second
  // prend un numéro.
  std::vector<std::string> noms;
  for (const auto& f : lue_.fichiers) noms.push_back(f.first);
  noms = nomsDistincts(noms, true);
  for (std::size_t k = 0; k < noms.size(); ++k) lue_.fichiers[k].first = std::move(noms[k]);
  std::stable_sort(lue_.fichiers.begin(), lue_.fichiers.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  return std::move(lue_);
}

}  // namespace plagiat
