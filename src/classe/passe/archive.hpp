// L'archive des soumissions passées : les classes des années précédentes, chacune rangée sous
// une étiquette (cours, année, exercice : un texte libre de l'enseignant), avec les sources de
// chaque soumission, son flux canonique, ses empreintes vannées et la fréquence de ses
// k-grammes. Ce que les outils en demandent, où qu'elle soit gardée : dans un fichier
// (archive_sqlite.hpp, la seule aujourd'hui) ou, plus tard, sur un serveur de base de données.
// Une écriture se fait tout entière ou pas du tout ; une lecture figée (LectureFigee) voit
// une seule archive du début à la fin, quoi que les autres y écrivent pendant ce temps. Un
// défaut est une ErreurDArchive, dont le message, en français, nomme l'archive et la raison.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace plagiat {

class ErreurDArchive : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Comment une archive calcule ses empreintes : la forme canonique de ses flux, la longueur des
// k-grammes, la fenêtre du vannage et le nombre d'empreintes sous lequel une soumission courte la
// rétrécit (vannage.hpp ; 0 dans une archive d'avant, où elle ne rétrécit pas). Fixés à sa
// création, les mêmes pour toutes ses soumissions.
struct ParametresDArchive {
  std::size_t k = 0;
  std::size_t fenetre = 0;
  std::size_t empreintesMin = 0;
  // La version de la forme canonique (versionDeLaForme, canonique.hpp) dont viennent ses flux,
  // ses empreintes et ses fréquences : 1 dans une archive qui ne la dit pas.
  int forme = 1;
  // Si elle garde aussi, parmi ses empreintes et ses fréquences, les marques de chaque
  // soumission (archivage.hpp), par lesquelles se trouve une réécriture : oui pour une archive
  // nouvelle, non pour une archive d'avant (qui se lit de même, sans elles).
  bool marques = true;
};

// Une soumission prête à archiver (archivage.hpp) : son nom, ses fichiers (nom, tous les
// octets du texte), son flux canonique, ses empreintes vannées, ses k-grammes distincts,
// croissants, et combien de k-grammes sans barrière a son flux (répétés compris) : sa taille,
// à laquelle la recherche rapporte ce qu'une soumission nouvelle en couvre.
struct SoumissionAArchiver {
  std::string nom;
  std::vector<std::pair<std::string, std::string>> fichiers;
  std::vector<std::uint32_t> flux;
  std::vector<std::uint64_t> empreintes;
  std::vector<std::uint64_t> kgrammes;
  std::size_t taille = 0;
};

// Une soumission archivée, telle qu'elle a été déposée.
struct SoumissionArchivee {
  std::int64_t id = 0;
  std::string etiquette;
  std::string nom;
  std::vector<std::pair<std::string, std::string>> fichiers;
};

// Une étiquette : ses soumissions, et la date (secondes depuis 1970) du premier et du dernier
// ajout sous elle.
struct EtiquetteArchivee {
  std::string nom;
  std::size_t soumissions = 0;
  std::int64_t premierAjout = 0;
  std::int64_t dernierAjout = 0;
};

// Ce qu'a fait un ajout : les soumissions ajoutées, et celles que l'étiquette avait déjà,
// au même nom et au même contenu, laissées telles quelles.
struct BilanDAjout {
  std::vector<std::string> ajoutees;
  std::vector<std::string> dejaArchivees;
};

// Une empreinte vannée demandée, et son poids de rareté (rarete.hpp).
struct EmpreintePesee {
  std::uint64_t valeur = 0;
  double poids = 0;
};

// Une soumission archivée, le nombre d'empreintes qu'elle partage avec celles demandées, la
// somme de leurs poids et sa taille (SoumissionAArchiver ; 0 si l'archive ne la garde pas,
// archivée avant qu'elle la garde et pas encore mise à jour).
struct Partage {
  std::int64_t soumission = 0;
  std::size_t empreintes = 0;
  double poids = 0;
  std::size_t taille = 0;
};

// Une soumission telle que l'archive la range, pour la vérifier : son id, son étiquette, son
// nom, son flux canonique gardé (rien s'il ne se lit pas) et ses fichiers, ou pourquoi ils ne
// se lisent pas.
struct SoumissionRangee {
  std::int64_t id = 0;
  std::string etiquette;
  std::string nom;
  std::optional<std::vector<std::uint32_t>> flux;
  std::vector<std::pair<std::string, std::string>> fichiers;
  std::string illisible;  // "" si les fichiers se lisent
};

class ArchivePassee {
 public:
  virtual ~ArchivePassee() = default;

  virtual ParametresDArchive parametres() = 0;

  // Ajoute ces soumissions sous `etiquette`, à la date `date`, en une seule transaction. Une
  // soumission du même nom sous l'étiquette, d'un autre contenu, fait échouer tout l'ajout.
  virtual BilanDAjout ajouter(const std::string& etiquette,
                              const std::vector<SoumissionAArchiver>& soumissions,
                              std::int64_t date) = 0;

  // Les étiquettes, dans l'ordre de leurs noms.
  virtual std::vector<EtiquetteArchivee> etiquettes() = 0;

  // Retire l'étiquette et ses soumissions ; rend combien, 0 pour une étiquette inconnue.
  virtual std::size_t retirer(const std::string& etiquette) = 0;

  // Les soumissions d'une étiquette, dans l'ordre de leurs noms.
  virtual std::vector<std::int64_t> soumissionsDe(const std::string& etiquette) = 0;
  virtual SoumissionArchivee soumission(std::int64_t id) = 0;
  virtual std::size_t nombreDeSoumissions() = 0;

  // Les soumissions archivées qui ont au moins une de ces empreintes vannées, chacune avec
  // celles qu'elle a, de celle qui partage le plus de poids à celle qui en partage le moins (à
  // égalité, par id). Les empreintes sont lues dans leur ordre, chacune avec toutes les
  // soumissions qui l'ont, tant que la lecture s'en tient à `lecturesMax` soumissions en tout :
  // la première qui la ferait passer au-delà l'arrête.
  virtual std::vector<Partage> partages(std::span<const EmpreintePesee> empreintes,
                                        std::size_t lecturesMax) = 0;

  // Pour chacun de ces k-grammes, le nombre de soumissions archivées qui l'ont.
  virtual std::vector<std::uint32_t> frequences(std::span<const std::uint64_t> kgrammes) = 0;

  // Ce que la vérification d'une archive (verification.hpp) demande à l'endroit où elle est
  // gardée : les défauts que ce stockage voit lui-même (pages, clés étrangères), chaque
  // soumission rangée avec son flux et ses fichiers, si une empreinte vannée y est, le nombre
  // d'empreintes vannées, chaque fréquence gardée et les étiquettes sans soumission.
  virtual std::vector<std::string> defautsDuStockage() = 0;
  virtual void parcourirSoumissions(const std::function<void(const SoumissionRangee&)>& voir) = 0;
  virtual bool aLEmpreinte(std::uint64_t valeur, std::int64_t soumission) = 0;
  virtual std::size_t nombreDEmpreintes() = 0;
  virtual void parcourirFrequences(
      const std::function<void(std::uint64_t kgramme, std::int64_t soumissions)>& voir) = 0;
  virtual std::vector<std::string> etiquettesSansSoumission() = 0;

  // Fige ce que lisent les appels qui suivent, jusqu'à finirLecture : ils voient tous
  // l'archive telle qu'elle était quand la lecture a commencé, sans attendre ni empêcher les
  // écritures des autres. Les lectures figées s'imbriquent (seule la première fige, seule la
  // dernière libère) ; on n'écrit pas dans une archive pendant l'une d'elles.
  virtual void commencerLecture() = 0;
  virtual void finirLecture() noexcept = 0;
};

// Une lecture figée de l'archive, le temps de sa portée.
class LectureFigee {
 public:
  explicit LectureFigee(ArchivePassee& archive) : archive_(archive) { archive_.commencerLecture(); }
  LectureFigee(const LectureFigee&) = delete;
  LectureFigee& operator=(const LectureFigee&) = delete;
  ~LectureFigee() { archive_.finirLecture(); }

 private:
  ArchivePassee& archive_;
};

}  // namespace plagiat
