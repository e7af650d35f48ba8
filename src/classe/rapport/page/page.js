// La vue d'ensemble du rapport : le classement (rangé selon une colonne, filtré par nom,
// parcouru au clavier, les paires suivantes montrées à la demande), la carte des petites
// classes, et l'adresse de la page (#paire-N, #paire-N-fonctions) qui dit quelle paire montrer ;
// #paire-N-blocs, l'adresse d'une vue d'avant, mène aux fonctions en face.
const donnees = JSON.parse(document.getElementById('donnees').textContent);
const couleurs = ['#ffd27f', '#9fd3ff', '#b6f2a0', '#f7a8c8', '#d5b8ff', '#ffe98a', '#9ff0e4', '#ffb3a1'];
function element(nom, attributs, texte) {
  const e = document.createElement(nom);
  for (const [k, v] of Object.entries(attributs || {})) e.setAttribute(k, v);
  if (texte !== undefined) e.textContent = texte;
  return e;
}
// Les nombres à la française : "73,5 %", "4 005" (une espace fine insécable).
const pourcent = v => v.toFixed(1).replace('.', ',') + ' %';
const nombre = n => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u202f');
// "d'Arthur", "de Bob" : la préposition élidée devant une voyelle.
const deNom = nom => (/^[aeiouyàâäæéèêëîïôöœùûüÿ]/i.test(nom) ? 'd\'' : 'de ') + nom;
// Le nom d'une soumission, avec l'identifiant de sa plateforme s'il y en a un.
const nomComplet = k => donnees.noms[k] + (donnees.identifiants && donnees.identifiants[k] ? ' (' + donnees.identifiants[k] + ')' : '');
// "95,0 % (34 lignes)" : ce qu'un côté d'une paire a en commun avec l'autre.
const enCommun = (couverture, lignes) => pourcent(couverture) + ' (' + nombre(lignes) + (lignes > 1 ? ' lignes)' : ' ligne)');
function chaleur(v) { return 'hsl(0, 80%, ' + (100 - 50 * v) + '%)'; }
const corps = document.querySelector('#classement tbody');
const filtre = document.getElementById('filtre');
// Les noms (et les identifiants) sans accents ni capitales, pour filtrer.
const plier = s => s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
const nomsPlies = donnees.noms.map((x, k) => plier(nomComplet(k)));
const paireDe = tr => donnees.paires[Number(tr.dataset.rang) - 1];

// Une ligne du classement pour une paire des données (celles montrées à la demande).
function rangee(p) {
  const tr = element('tr', {class: 'paire', id: 'rang-' + p.rang, 'data-rang': p.rang, tabindex: 0});
  if (p.signalee) tr.dataset.signalee = '1';
  [nombre(p.rang), pourcent(p.score), nomComplet(p.a), enCommun(p.couverture_a, p.lignes_a), nomComplet(p.b), enCommun(p.couverture_b, p.lignes_b)]
    .forEach((v, k) => tr.appendChild(element('td', k % 2 ? {class: 'score'} : {}, v)));
  return tr;
}

let tri = {cle: 'rang', sens: 1};
const comparerNoms = new Intl.Collator('fr', {numeric: true}).compare;
function valeur(p, cle) {
  return cle === 'rang' ? p.rang : cle === 'score' ? p.score : donnees.noms[cle === 'a' ? p.a : p.b];
}
// Range les lignes selon la colonne `cle` ; un second clic inverse l'ordre. Les scores vont
// d'abord du plus haut au plus bas ; à valeur égale, l'ordre du classement.
function ranger(cle, sens) {
  tri = {cle, sens: sens || (tri.cle === cle ? -tri.sens : (cle === 'score' ? -1 : 1))};
  const lignes = [...corps.rows];
  lignes.sort((x, y) => {
    const p = paireDe(x), q = paireDe(y), u = valeur(p, cle), v = valeur(q, cle);
    const c = typeof u === 'number' ? u - v : comparerNoms(u, v);
    return c !== 0 ? tri.sens * c : p.rang - q.rang;
  });
  corps.append(...lignes);
  document.querySelectorAll('#classement th button').forEach(b => {
    b.parentElement.setAttribute('aria-sort', b.dataset.tri !== cle ? 'none' : tri.sens > 0 ? 'ascending' : 'descending');
  });
}
// Ne garde que les paires dont un nom contient le texte du filtre (sans accents ni capitales),
// parmi toutes celles de la page : les paires suivantes, que le classement ne montre qu'à la
// demande, y sont cherchées aussi.
let autresMontrees = false;
function filtrer() {
  const f = plier(filtre.value.trim());
  if (f !== '') ajouterLesAutres();
  let n = 0;
  for (const tr of corps.rows) {
    const p = paireDe(tr);
    tr.hidden = f === '' ? tr.classList.contains('autre') && !autresMontrees
                         : !nomsPlies[p.a].includes(f) && !nomsPlies[p.b].includes(f);
    if (!tr.hidden) ++n;
  }
  document.getElementById('compte').textContent = nombre(n) + (n > 1 ? ' paires montrées' : ' paire montrée');
}
const visibles = () => [...corps.rows].filter(tr => !tr.hidden);
// Les lignes des paires suivantes, cachées tant qu'on ne les demande pas.
function ajouterLesAutres() {
  if (corps.rows.length >= donnees.paires.length) return;
  const lignes = document.createDocumentFragment();
  for (let k = corps.rows.length; k < donnees.paires.length; ++k) {
    const tr = rangee(donnees.paires[k]);
    tr.classList.add('autre');
    tr.hidden = true;
    lignes.appendChild(tr);
  }
  corps.appendChild(lignes);
  ranger(tri.cle, tri.sens);
}
function montrerLesAutres() {
  const bouton = document.getElementById('autres');
  if (!bouton) return;
  ajouterLesAutres();
  autresMontrees = true;
  bouton.remove();
  filtrer();
}

function ouvrir(rang, vue) {
  history.pushState(null, '', '#paire-' + rang + (vue === 'fonctions' ? '-fonctions' : ''));
  selonAdresse();
  document.getElementById('detail').scrollIntoView();
}
// Au clavier : j / k (ou les flèches dans le classement) d'une ligne à l'autre, Entrée pour
// ouvrir la paire ; n / p pour la paire suivante ou précédente de celle qui est ouverte.
document.addEventListener('keydown', e => {
  if (e.ctrlKey || e.altKey || e.metaKey || (e.target.matches && e.target.matches('input, textarea, select'))) return;
  const ligne = e.target.closest ? e.target.closest('#classement tbody tr') : null;
  const pas = e.key === 'j' || (ligne && e.key === 'ArrowDown') ? 1 : e.key === 'k' || (ligne && e.key === 'ArrowUp') ? -1 : 0;
  if (pas !== 0) {
    const v = visibles();
    if (!v.length) return;
    const i = v.indexOf(ligne || document.querySelector('#classement tr.choisie'));
    v[i < 0 ? 0 : Math.max(0, Math.min(v.length - 1, i + pas))].focus();
    e.preventDefault();
  } else if (e.key === 'Enter' && ligne) {
    ouvrir(Number(ligne.dataset.rang));
    e.preventDefault();
  } else if ((e.key === 'n' || e.key === 'p') && typeof paireOuverte !== 'undefined' && paireOuverte) {
    const r = voisine(paireOuverte, e.key === 'n' ? 1 : -1);
    if (r) ouvrir(r);
  }
});
corps.addEventListener('click', e => {
  const tr = e.target.closest('tr');
  if (tr) ouvrir(Number(tr.dataset.rang));
});
document.querySelectorAll('#classement th button').forEach(b => b.onclick = () => ranger(b.dataset.tri));
filtre.addEventListener('input', filtrer);
if (document.getElementById('autres')) document.getElementById('autres').onclick = montrerLesAutres;

// La carte des petites classes : une case par paire, nommée, sur une échelle de 0 à 100 %.
// Les soumissions de la classe dans l'ordre de ses groupes ; la teinte suit le cube du score,
// pour que les paires ordinaires restent pâles et que les fortes ressortent.
function dessinerCarte() {
  const lieu = document.getElementById('carte');
  if (!lieu || !donnees.scores) return;
  const n = donnees.noms.length, score = new Map(), signalee = new Set(), rang = new Map();
  donnees.scores.forEach(([a, b, s, f]) => { score.set(a * n + b, s); if (f) signalee.add(a * n + b); });
  donnees.paires.forEach(p => rang.set(p.a * n + p.b, p.rang));
  const ordre = donnees.ordreDeLaCarte || donnees.noms.map((x, k) => k);
  const table = element('table', {class: 'carte'}), tete = element('tr');
  tete.appendChild(element('th'));
  ordre.forEach((k, j) => tete.appendChild(element('th', {title: donnees.noms[k]}, String(j + 1))));
  table.appendChild(tete);
  ordre.forEach((i, x) => {
    const tr = element('tr'), nom = donnees.noms[i];
    const entete = element('th', {class: 'nom'});
    entete.appendChild(element('a', {href: '#etudiant-' + i}, (x + 1) + '. ' + nom));
    tr.appendChild(entete);
    ordre.forEach(j => {
      const cle = Math.min(i, j) * n + Math.max(i, j), s = score.get(cle), td = element('td');
      if (i === j) { td.className = 'diagonale'; tr.appendChild(td); return; }
      td.title = nom + ' ~ ' + donnees.noms[j] + ' : ' + pourcent(s || 0) + (signalee.has(cle) ? ', signalée' : '');
      td.style.background = chaleur(Math.pow((s || 0) / 100, 3));
      if (signalee.has(cle)) td.classList.add('signalee');
      if (rang.has(cle)) { td.classList.add('lien'); td.onclick = () => ouvrir(rang.get(cle)); }
      tr.appendChild(td);
    });
    table.appendChild(tr);
  });
  const legende = element('p', {class: 'legende'});
  legende.append(element('span', {}, '0 %'), element('span', {class: 'degrade'}), element('span', {}, '100 %'));
  lieu.append(table, legende);
}

function selonAdresse() {
  if (location.hash === '#classement') {
    montrer(0, 'tuiles');
    document.getElementById('vue').scrollIntoView();
    return;
  }
  const e = /^#etudiant-(\d+)$/.exec(location.hash);
  if (e) {
    montrerEtudiant(Number(e[1]));
    return;
  }
  const m = /^#paire-(\d+)(-blocs|-fonctions)?$/.exec(location.hash);
  montrer(m ? Number(m[1]) : (donnees.retenues ? 1 : 0), m && m[2] ? 'fonctions' : 'tuiles');
}
window.addEventListener('hashchange', () => {
  selonAdresse();
  if (location.hash !== '#classement') document.getElementById('detail').scrollIntoView();
});
window.addEventListener('popstate', selonAdresse);
