#include "classe/entree/depot.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>

#include "caracteres.hpp"
#include "classe/entree/plateforme.hpp"
#include "lecture.hpp"

namespace plagiat {

namespace fs = std::filesystem;

namespace {

// Ce qu'une erreur du système de fichiers veut dire, en français.
std::string raisonDe(const std::error_code& ec) {
  return ec.category() == std::generic_category() || ec.category() == std::system_category()
             ? raison(ec.value())
             : ec.message();
}

// Une source ou une archive trouvée en listant un dossier n'est lue que si c'est un fichier
// ordinaire : un tube bloquerait la lecture, un périphérique ne finirait pas.
bool aLire(const fs::directory_entry& e, std::ostream& erreurs, std::string_view outil) {
  if (!estSource(e.path()) && !estConteneur(e.path().filename().string())) return false;
  std::error_code ec;
  const fs::file_status statut = e.status(ec);
  if (fs::is_regular_file(statut)) return true;
  // Le chemin tel qu'on l'écrirait : "relus//alice/tp.c", d'une classe donnée par "relus//",
  // s'écrit "relus/alice/tp.c".
  erreurs << outil << " : ignoré, pas un fichier ordinaire : "
          << texteLisible(e.path().lexically_normal().string());
  if (ec) erreurs << " (" << raisonDe(ec) << ")";
  erreurs << "\n";
  return false;
}

// Un nom du disque ou d'une archive, en UTF-8.
std::string lisible(std::string_view octets, CodageDesNoms codage = CodageDesNoms::Windows1252) {
  return nomEnUtf8(octets, codage);
}

// Vrai si `chemin` est `dossier` ou sous lui, tous deux sans lien ni "..".
bool dans(const fs::path& chemin, const fs::path& dossier) {
  auto c = chemin.begin();
  for (auto d = dossier.begin(); d != dossier.end(); ++d, ++c) {
    if (d->empty()) continue;  // le "" final d'un dossier écrit avec "/"
    if (c == chemin.end() || *c != *d) return false;
  }
  return true;
}

// L'étudiant d'une entrée à la racine d'une classe (nom, identifiant de plateforme), et le nom
// qu'y prend ce qu'elle apporte : "" pour un dossier, dont le contenu garde ses chemins.
struct Place {
  std::string nom;
  std::string identifiant;
  std::string fichier;
};

Place placer(const std::string& entree, bool dossier) {
  if (const std::optional<NomDePlateforme> p = lireNomDePlateforme(entree);
      p && dossier == p->fichier.empty()) {
    return {p->nom, p->identifiant, p->fichier};
  }
  return {entree, "", dossier ? "" : entree};
}

using Cle = std::pair<std::string, std::string>;  // nom (octets), identifiant

// Le nom de chaque étudiant, en UTF-8 : NOM, ou NOM (ID) quand deux identifiants portent le
// même NOM ; puis, si un autre étudiant porte encore ce nom (le sien s'écrit déjà « NOM
// (ID) »), son identifiant s'ajoute à celui qui n'en avait pas. soumissionsDesignees
// distingue ceux qui restent égaux.
std::map<Cle, std::string> nommer(const std::vector<Cle>& cles, CodageDesNoms codage) {
  std::map<std::string, std::set<std::string>> identifiants;
  for (const auto& [nom, identifiant] : cles) {
    identifiants[lisible(nom, codage)].insert(identifiant);
  }
  std::map<Cle, std::string> noms;
  std::map<std::string, std::size_t> porteurs;
  for (const Cle& c : cles) {
    if (noms.contains(c)) continue;
    const std::string nom = lisible(c.first, codage);
    noms[c] = identifiants[nom].size() > 1 && !c.second.empty() ? nom + " (" + c.second + ")" : nom;
    ++porteurs[noms[c]];
  }
  for (auto& [c, nom] : noms) {
    if (porteurs[nom] > 1 && !c.second.empty() && nom == lisible(c.first, codage)) {
      nom += " (" + c.second + ")";
    }
  }
  return noms;
}

// Un seul dossier : chaque entrée visible est une soumission, les rendus d'un même étudiant
// d'un export de plateforme n'en font qu'une.
std::vector<SoumissionALire> depuisLaClasse(const std::string& classe, std::ostream& erreurs,
                                            std::size_t tailleMax, std::string_view outil) {
  std::map<Cle, SoumissionALire> parEtudiant;
  std::error_code ec;
  for (fs::directory_iterator it(classe, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    std::error_code ecType;
    if (nom.starts_with(".")) continue;
    const bool dossier = it->is_directory(ecType);
    if (!dossier && !aLire(*it, erreurs, outil)) continue;
    const Place p = placer(nom, dossier);
    SoumissionALire s = dossier ? depuisDossier(lisible(p.nom), it->path(), erreurs, outil)
                        : p.identifiant.empty()
                            ? depuisChemin(lisible(p.nom), it->path(), erreurs, tailleMax, outil)
                            : SoumissionALire{p.nom, {{it->path(), lisible(p.fichier)}}, {}};
    const auto [place, nouvelle] = parEtudiant.try_emplace({p.nom, p.identifiant}, std::move(s));
    if (nouvelle) continue;
    // Un autre rendu du même étudiant (son texte en ligne, un autre fichier déposé).
    SoumissionALire& deja = place->second;
    deja.fichiers.insert(deja.fichiers.end(), s.fichiers.begin(), s.fichiers.end());
    deja.misDeCote.insert(deja.misDeCote.end(), s.misDeCote.begin(), s.misDeCote.end());
    deja.liens.insert(deja.liens.end(), s.liens.begin(), s.liens.end());
    if (deja.ecartee.empty()) deja.ecartee = s.ecartee;
  }
  if (ec) {
    erreurs << outil << " : dossier illisible : " << texteLisible(classe) << " (" << raisonDe(ec)
            << ")\n";
  }
  std::vector<Cle> cles;
  for (const auto& [cle, s] : parEtudiant) cles.push_back(cle);
  const std::map<Cle, std::string> noms = nommer(cles, CodageDesNoms::Windows1252);
  std::vector<SoumissionALire> liste;
  for (auto& [cle, s] : parEtudiant) {
    s.nom = noms.at(cle);
    s.identifiant = cle.second;
    std::stable_sort(s.fichiers.begin(), s.fichiers.end(),
                     [](const auto& x, const auto& y) { return x.second < y.second; });
    liste.push_back(std::move(s));
  }
  return liste;
}

// Où va une entrée de l'archive d'une classe, de chemin `relatif` sous son dossier racine :
// l'étudiant, et son nom dans la soumission ("" : l'entrée est la soumission même, une
// archive ou le dossier d'un étudiant) ; ou, hors de toute soumission, pourquoi elle est mise
// de côté.
struct Destination {
  Cle etudiant;
  std::string nom;
  std::string horsSoumission;
};

Destination destination(const std::string& relatif, bool dossier) {
  const std::size_t barre = relatif.find('/');
  const std::string tete = relatif.substr(0, barre);
  if (tete.starts_with(".")) return {{}, tete, "caché"};
  if (tete == "__MACOSX") return {{}, tete, "métadonnées de macOS, ignorées"};
  if (barre != std::string::npos || dossier) {
    const Place p = placer(tete, true);
    return {
        {p.nom, p.identifiant}, barre == std::string::npos ? "" : relatif.substr(barre + 1), ""};
  }
  const Place p = placer(tete, false);
  if (!p.identifiant.empty() || estSource(tete)) return {{p.nom, p.identifiant}, p.fichier, ""};
  if (estConteneur(tete)) return {{tete, ""}, "", ""};
  return {{}, tete, "ni dossier, ni source C, ni archive : pas une soumission"};
}

// Le dossier qui contient toutes les entrées de l'archive d'une classe ("" s'il n'y en a
// pas, "TP3/" pour une classe archivée dans son dossier) : une classe se range sous lui. Le
// dossier d'un étudiant d'un export de plateforme n'en est pas un.
std::string racineCommune(const std::vector<std::pair<std::string, bool>>& entrees) {
  std::string racine;
  for (;;) {
    std::optional<std::string> tete;
    bool unique = true, plusBas = false;
    for (const auto& [nom, dossier] : entrees) {
      if (!nom.starts_with(racine) || nom.size() <= racine.size()) continue;
      const std::string reste = nom.substr(racine.size());
      const std::size_t barre = reste.find('/');
      const std::string t = reste.substr(0, barre);
      if (t.starts_with(".") || t == "__MACOSX") continue;
      unique = unique && (!tete || *tete == t) && (barre != std::string::npos || dossier);
      plusBas = plusBas || barre != std::string::npos;
      tete = t;
    }
    if (!tete || !unique || !plusBas || lireNomDePlateforme(*tete)) return racine;
    racine += *tete + "/";
  }
}

// Une seule archive : lue deux fois, d'abord ses noms (pour trouver sa racine et les noms des
// étudiants), puis ses contenus, chaque entrée remise à la soumission de son étudiant. Elle
// doit donc être un fichier ordinaire. Passer une entrée d'une archive compressée d'un bout à
// l'autre coûte sa décompression : comme dans l'archive d'un étudiant, la lecture s'arrête
// au-delà de `tailleMax` octets décompressés d'une même entrée (64 millions pour une archive
// d'étudiant). Quand elle s'arrête, chaque soumission dont des entrées manquent est écartée :
// celle qui se lisait, et celles que l'archive n'a pas atteintes.
SoumissionsDesignees depuisLArchiveDeClasse(const std::string& chemin, std::ostream& erreurs,
                                            std::size_t tailleMax, std::string_view outil) {
  SoumissionsDesignees depot;
  const auto illisible = [&](const std::string& raison) {
    erreurs << outil << " : archive illisible : " << texteLisible(chemin) << " ("
            << texteLisible(raison) << ")\n";
    return depot;
  };
  struct stat etat {};
  if (stat(chemin.c_str(), &etat) == 0 && !S_ISREG(etat.st_mode)) {
    return illisible("pas un fichier ordinaire : l'archive d'une classe se lit deux fois");
  }
  std::vector<std::pair<std::string, bool>> entrees;
  CodageDesNoms codage = CodageDesNoms::Windows1252;
  bool listeEntiere = true;
  {
    Conteneur a = Conteneur::duFichier(chemin);
    a.limiterLesSauts(tailleMax, tailleMaxDeConteneur);
    EntreeDeConteneur e;
    std::size_t vues = 0;
    while (a.suivante(e)) {
      ++vues;
      codage = e.codage;
      if (const auto propre = cheminRelatif(e.nom)) {
        entrees.emplace_back(*propre, e.genre == GenreDEntree::Dossier);
      }
    }
    if (a.arretee() && entrees.empty() && !a.erreur().empty()) return illisible(a.erreur());
    if (vues == 0) return illisible("archive vide");
    listeEntiere = a.erreur().empty();
  }
  const std::string racine = racineCommune(entrees);
  std::vector<Cle> cles;
  std::map<Cle, std::size_t> attendues;  // les entrées de chaque étudiant
  for (const auto& [nom, dossier] : entrees) {
    if (!nom.starts_with(racine) || nom.size() <= racine.size()) continue;
    const Destination d = destination(nom.substr(racine.size()), dossier);
    if (!d.horsSoumission.empty()) continue;
    cles.push_back(d.etudiant);
    ++attendues[d.etudiant];
  }
  const std::map<Cle, std::string> noms = nommer(cles, codage);
  std::map<Cle, Recueil> recueils;
  for (const auto& [cle, nom] : noms) recueils.try_emplace(cle, nom, tailleMax);

  Conteneur a = Conteneur::duFichier(chemin);
  a.limiterLesSauts(tailleMax, tailleMaxDeConteneur);
  EntreeDeConteneur e;
  std::set<std::string> horsSoumission;
  std::map<Cle, std::size_t> lues;
  Recueil* dernier = nullptr;
  while (a.suivante(e)) {
    const std::optional<std::string> propre = cheminRelatif(e.nom);
    if (!propre) {
      depot.misDeCote.push_back(
          {"", lisible(e.nom, e.codage), "chemin absolu ou qui remonte par .., ignoré"});
      continue;
    }
    if (!propre->starts_with(racine) || propre->size() <= racine.size()) continue;
    const Destination d =
        destination(propre->substr(racine.size()), e.genre == GenreDEntree::Dossier);
    if (!d.horsSoumission.empty()) {
      if (horsSoumission.insert(d.nom).second) {
        depot.misDeCote.push_back({"", lisible(racine + d.nom, e.codage), d.horsSoumission});
      }
      continue;
    }
    const auto r = recueils.find(d.etudiant);
    if (r == recueils.end()) continue;  // absente de la première lecture
    ++lues[d.etudiant];
    dernier = &r->second;
    if (!d.nom.empty()) {
      dernier->entree(a, e, lisible(d.nom, e.codage), d.nom, 1);
    } else if (e.genre != GenreDEntree::Dossier) {
      // L'archive d'un étudiant.
      dernier->ouvrir(a, e, lisible(d.etudiant.first, e.codage), "", 1);
    }
  }
  if (!a.erreur().empty()) {
    erreurs << outil << " : " << texteLisible(chemin) << " : " << texteLisible(a.erreur())
            << " ; la lecture s'arrête là, les entrées suivantes manquent\n";
    for (auto& [cle, r] : recueils) {
      // Sans la liste entière des entrées, celle qui se lisait peut en avoir d'autres après.
      if (lues[cle] == attendues[cle] && (listeEntiere || &r != dernier)) continue;
      r.ecarter(lues[cle] == 0
                    ? "non lue : l'archive de la classe s'arrête avant elle (" + a.erreur() + ")"
                    : "archive de la classe illisible : " + a.erreur());
    }
  }
  for (auto& [cle, r] : recueils) {
    depot.soumissions.push_back({noms.at(cle), {}, {}, cle.second, std::move(r).terminer()});
  }
  return depot;
}

}  // namespace

SoumissionALire depuisDossier(std::string nom, const fs::path& dossier, std::ostream& erreurs,
                              std::string_view outil) {
  SoumissionALire s{std::move(nom), {}, {}};
  // Où mènent les liens qui restent dans la soumission.
  std::error_code ecRacine;
  const fs::path racine = fs::canonical(dossier, ecRacine);
  // En largeur, sans récursion : une arborescence très profonde ne fait pas déborder la pile.
  std::vector<fs::path> aParcourir{dossier};
  while (!aParcourir.empty() && s.ecartee.empty()) {
    const fs::path courant = std::move(aParcourir.back());
    aParcourir.pop_back();
    std::error_code ec;
    fs::directory_iterator it(courant, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code ecType;
      const bool lien = it->is_symlink(ecType);
      if (it->is_directory(ecType) && !lien) {
        aParcourir.push_back(it->path());
        continue;
      }
      if (!aLire(*it, erreurs, outil)) continue;
      const std::string dansLaSoumission =
          lisible(it->path().lexically_relative(dossier).generic_string());
      if (lien) {
        // Un lien qui sort de la soumission ferait lire à l'outil ce qui n'est pas à elle : un
        // fichier d'un autre étudiant, un fichier du système.
        std::error_code ecCible;
        const fs::path cible = fs::canonical(it->path(), ecCible);
        if (ecRacine || ecCible || !dans(cible, racine)) {
          s.misDeCote.push_back(
              {s.nom, dansLaSoumission, "lien symbolique qui sort de la soumission, ignoré"});
          continue;
        }
        s.liens.emplace_back(dansLaSoumission,
                             lisible(cible.lexically_relative(racine).generic_string()));
      }
      s.fichiers.emplace_back(it->path(), dansLaSoumission);
    }
    if (ec) {
      s.ecartee =
          "dossier illisible : " + courant.lexically_normal().string() + " (" + raisonDe(ec) + ")";
    }
  }
  std::sort(s.fichiers.begin(), s.fichiers.end(),
            [](const auto& x, const auto& y) { return x.second < y.second; });
  std::sort(s.misDeCote.begin(), s.misDeCote.end(),
            [](const MisDeCote& x, const MisDeCote& y) { return x.fichier < y.fichier; });
  std::sort(s.liens.begin(), s.liens.end());
  return s;
}

SoumissionALire depuisChemin(std::string nom, const fs::path& chemin, std::ostream& erreurs,
                             std::size_t tailleMax, std::string_view outil) {
  std::error_code ec;
  if (fs::is_directory(chemin, ec)) return depuisDossier(std::move(nom), chemin, erreurs, outil);
  if (estConteneur(chemin.filename().string())) {
    Recueil r(nom, tailleMax);
    Conteneur a = Conteneur::duFichier(chemin.string());
    r.conteneur(a, "", 1, chemin.string());
    return {std::move(nom), {}, {}, {}, std::move(r).terminer()};
  }
  return {std::move(nom), {{chemin, lisible(chemin.filename().string())}}, {}};
}

SoumissionsDesignees soumissionsDesignees(const std::vector<std::string>& chemins,
                                          std::ostream& erreurs, std::size_t tailleMax,
                                          std::string_view outil) {
  // Un même fichier ou dossier donné deux fois, par le même chemin ou par un autre, ne se lit
  // qu'une fois : il ferait une paire avec lui-même et pèserait double dans la rareté.
  struct Vu {
    std::optional<std::pair<dev_t, ino_t>> identite;  // rien pour un chemin absent
    const std::string* chemin;
  };
  std::vector<Vu> vus;
  std::vector<std::string> uniques;
  for (const std::string& c : chemins) {
    struct stat etat {};
    Vu v{std::nullopt, &c};
    if (stat(c.c_str(), &etat) == 0) v.identite = std::pair(etat.st_dev, etat.st_ino);
    const auto deja = std::find_if(vus.begin(), vus.end(), [&](const Vu& x) {
      return *x.chemin == c || (x.identite && x.identite == v.identite);
    });
    if (deja != vus.end()) {
      erreurs << outil << " : " << texteLisible(c) << " : même fichier ou dossier que "
              << texteLisible(*deja->chemin) << ", lu une seule fois\n";
      continue;
    }
    vus.push_back(v);
    uniques.push_back(c);
  }
  SoumissionsDesignees depot;
  std::error_code ec;
  if (uniques.size() == 1 && fs::is_directory(uniques[0], ec)) {
    depot.soumissions = depuisLaClasse(uniques[0], erreurs, tailleMax, outil);
  } else if (uniques.size() == 1 && estConteneur(fs::path(uniques[0]).filename().string())) {
    depot = depuisLArchiveDeClasse(uniques[0], erreurs, tailleMax, outil);
  } else {
    for (const std::string& c : uniques) {
      std::string nom = c;
      while (nom.size() > 1 && nom.back() == '/') nom.pop_back();
      depot.soumissions.push_back(depuisChemin(lisible(nom), c, erreurs, tailleMax, outil));
    }
  }
  const auto parNom = [](const SoumissionALire& x, const SoumissionALire& y) {
    return x.nom < y.nom;
  };
  std::stable_sort(depot.soumissions.begin(), depot.soumissions.end(), parNom);
  // Des noms deux à deux différents, quoi que les étudiants aient choisi ; ce qui a été mis de
  // côté suit le nom de sa soumission.
  std::vector<std::string> noms;
  for (const SoumissionALire& s : depot.soumissions) noms.push_back(s.nom);
  noms = nomsDistincts(noms, false);
  for (std::size_t k = 0; k < noms.size(); ++k) {
    SoumissionALire& s = depot.soumissions[k];
    s.nom = std::move(noms[k]);
    for (MisDeCote& m : s.misDeCote) m.soumission = s.nom;
    if (s.lue) {
      for (MisDeCote& m : s.lue->misDeCote) m.soumission = s.nom;
    }
  }
  std::stable_sort(depot.soumissions.begin(), depot.soumissions.end(), parNom);
  return depot;
}

SoumissionLue lireFichiers(SoumissionALire s, std::size_t tailleMax) {
  if (!s.ecartee.empty()) return {{}, std::move(s.ecartee), {}};
  if (s.lue) return std::move(*s.lue);
  Recueil r(s.nom, tailleMax);
  for (MisDeCote& m : s.misDeCote) r.mettreDeCote(std::move(m.fichier), std::move(m.raison));
  for (const auto& [chemin, nom] : s.fichiers) r.fichierDuDisque(chemin, nom);
  return std::move(r).terminer();
}

std::string entreeTouchee(const std::string& cible, const std::vector<std::string>& entrees) {
  struct Identite {
    dev_t peripherique;
    ino_t inode;
    bool operator==(const Identite&) const = default;
  };
  const auto identite = [](const std::string& chemin) -> std::optional<Identite> {
    struct stat etat {};
    if (stat(chemin.c_str(), &etat) != 0) return std::nullopt;
    return Identite{etat.st_dev, etat.st_ino};
  };
  std::vector<std::pair<Identite, const std::string*>> connues;
  for (const std::string& e : entrees) {
    if (const auto i = identite(e)) connues.emplace_back(*i, &e);
  }
  const auto parmiLesEntrees = [&](const std::optional<Identite>& i) -> const std::string* {
    if (!i) return nullptr;
    for (const auto& [identiteEntree, chemin] : connues) {
      if (identiteEntree == *i) return chemin;
    }
    return nullptr;
  };
  if (const std::string* e = parmiLesEntrees(identite(cible))) return *e;
  // Les dossiers qui contiennent la cible, en remontant par ".." jusqu'à la racine : le
  // système suit le vrai parent de chaque dossier, quels que soient les liens du chemin.
  const std::size_t barre = cible.rfind('/');
  const std::string dossier = barre == std::string::npos ? "." : cible.substr(0, barre + 1);
  int fd = open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::optional<Identite> precedent;
  while (fd >= 0) {
    struct stat etat {};
    if (fstat(fd, &etat) != 0) break;
    const Identite courant{etat.st_dev, etat.st_ino};
    if (courant == precedent) break;  // la racine est son propre parent
    if (const std::string* e = parmiLesEntrees(courant)) {
      close(fd);
      return *e;
    }
    precedent = courant;
    const int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
  }
  if (fd >= 0) close(fd);
  return "";
}

}  // namespace plagiat
