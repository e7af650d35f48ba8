// La vue d'une paire, rendue à la demande depuis les données : ce qui rapproche ses deux côtés
// (ses signaux et les marques rares qu'ils partagent, surlignées), la table de ses suites
// communes (un clic amène les deux côtés à ses lignes), les sources des deux côtés, chacun
// défilant seul, les fichiers qui partagent le plus d'abord ; ses fonctions face à face ; et,
// pour l'impression, le code commun de chaque paire signalée.
let paireOuverte = 0;
const soumission = k => Object.assign({nom: donnees.noms[k]}, donnees.sources[k]);
const etendueEnTexte = (s, e) => s.fichiers[e[0]].nom + ':' + e[1] + '-' + e[2];
// Les lignes de plages [fichier, première, dernière], un ensemble par fichier.
function plages(liste, fichiers) {
  const l = Array.from({length: fichiers}, () => new Set());
  (liste || []).forEach(e => { for (let n = e[1]; n <= e[2]; ++n) l[e[0]].add(n); });
  return l;
}
// La paire voisine de `rang` dans l'ordre des lignes visibles du classement, ou dans celui du
// rang si elle n'y est pas ; 0 s'il n'y en a pas.
function voisine(rang, pas) {
  const v = visibles(), i = v.findIndex(tr => Number(tr.dataset.rang) === rang);
  if (i >= 0) return v[i + pas] ? Number(v[i + pas].dataset.rang) : 0;
  return rang + pas >= 1 && rang + pas <= donnees.paires.length ? rang + pas : 0;
}

// Un côté : son nom, ses notes, et ses fichiers dans une boîte qui défile seule, les lignes de
// chaque étendue [fichier, première, dernière] sur la couleur de son rang.
function cote(s, etendues, marques) {
  const div = element('div', {class: 'cote'}), nf = s.fichiers.length;
  // Les marques rares partagées, par fichier et par ligne : leurs textes, surlignés.
  const aSurligner = s.fichiers.map(() => new Map());
  (marques || []).forEach(([texte, places]) => places.forEach(([f, n]) => {
    if (!aSurligner[f]) return;
    if (!aSurligner[f].has(n)) aSurligner[f].set(n, new Set());
    aSurligner[f].get(n).add(texte);
  }));
  div.appendChild(element('h3', {}, s.nom));
  const couleurDeLigne = s.fichiers.map(() => new Map()), partage = new Array(nf).fill(0);
  etendues.forEach((e, k) => {
    for (let n = e[1]; n <= e[2]; ++n) if (!couleurDeLigne[e[0]].has(n)) { couleurDeLigne[e[0]].set(n, k); ++partage[e[0]]; }
  });
  const retirees = plages(s.retirees, nf), communes = plages(s.communes, nf);
  const compter = l => l.reduce((t, x) => t + x.size, 0);
  const notes = [];
  if (compter(retirees)) notes.push(compter(retirees) + ' lignes reprises du modèle, grisées : elles ne comptent pas');
  if (compter(communes)) notes.push(compter(communes) + ' lignes communes à une grande partie de la classe, en gris clair : elles pèsent peu');
  if (notes.length) div.appendChild(element('p', {class: 'note'}, notes.join(' ; ') + '.'));
  const defile = element('div', {class: 'source'}), lignes = s.fichiers.map(() => []);
  const ordre = s.fichiers.map((f, i) => i).sort((x, y) => partage[y] - partage[x] || x - y);
  ordre.forEach(i => {
    const f = s.fichiers[i];
    const titre = element('h4', {}, f.nom + (partage[i] ? ' (' + partage[i] + ' lignes en commun)' : ''));
    if (f.windows1252) titre.appendChild(element('span', {class: 'note'}, ' lu comme du Windows-1252 : ce fichier n\'est pas de l\'UTF-8 valide'));
    defile.appendChild(titre);
    const pre = element('pre');
    f.texte.split('\n').forEach((texte, n) => {
      const span = element('span', {class: 'ligne', 'data-n': n + 1});
      surligner(span, texte, aSurligner[i].get(n + 1));
      const k = couleurDeLigne[i].get(n + 1);
      if (retirees[i].has(n + 1)) {
        span.classList.add('modele');
        span.title = 'repris du modèle';
      } else if (k !== undefined) {
        span.classList.add('apparie');
        span.setAttribute('data-appariement', k);
        span.style.background = couleurs[k % couleurs.length];
      } else if (communes[i].has(n + 1)) {
        span.classList.add('commune');
        span.title = 'commun à une grande partie de la classe';
      }
      lignes[i].push(span);
      pre.appendChild(span);
    });
    defile.appendChild(pre);
  });
  div.appendChild(defile);
  return {div, defile, lignes};
}
// Le texte d'une ligne dans `span`, chaque occurrence des `textes` dans un <mark>.
function surligner(span, texte, textes) {
  if (!textes) {
    span.textContent = texte;
    return;
  }
  let ici = 0;
  while (ici < texte.length) {
    let suivante = -1, longueur = 0;
    textes.forEach(t => {
      const k = t ? texte.indexOf(t, ici) : -1;
      if (k >= 0 && (suivante < 0 || k < suivante || (k === suivante && t.length > longueur))) { suivante = k; longueur = t.length; }
    });
    if (suivante < 0) break;
    span.append(texte.slice(ici, suivante), element('mark', {class: 'marque', title: 'marque rare partagée'}, texte.slice(suivante, suivante + longueur)));
    ici = suivante + longueur;
  }
  span.append(texte.slice(ici));
}
// Amène la boîte d'un côté à la ligne `n` du fichier `f`.
function amener(c, f, n) {
  const span = c.lignes[f][n - 1];
  if (span) c.defile.scrollTop = span.offsetTop;
}
function coteACote(detail, a, b, etenduesA, etenduesB, p) {
  const marques = p && p.preuves ? p.preuves.marques : [];
  const ca = cote(a, etenduesA, marques.map(m => [m[1], m[4]]));
  const cb = cote(b, etenduesB, marques.map(m => [m[2], m[5]]));
  const cotes = element('div', {class: 'cote-a-cote'});
  cotes.append(ca.div, cb.div);
  detail.appendChild(cotes);
  return [ca, cb];
}
// La table des suites communes : une ligne par suite, qui amène les deux côtés à ses lignes.
function tableDesSuites(p, a, b) {
  const table = element('table', {class: 'suites'});
  const tete = element('tr');
  ['', a.nom, b.nom, 'symboles'].forEach(t => tete.appendChild(element('th', {}, t)));
  table.appendChild(element('thead')).appendChild(tete);
  const corpsSuites = table.appendChild(element('tbody'));
  p.tuiles.forEach((t, k) => {
    const tr = element('tr', {class: 'suite', tabindex: 0, 'data-tuile': k});
    const pastille = element('td', {class: 'pastille'}, String(k + 1));
    pastille.style.background = couleurs[k % couleurs.length];
    tr.append(pastille, element('td', {}, etendueEnTexte(a, t.slice(0, 3))), element('td', {}, etendueEnTexte(b, t.slice(3, 6))),
      element('td', {class: 'score'}, String(t[6])));
    corpsSuites.appendChild(tr);
  });
  return table;
}
function allerALaSuite(p, cotes, k) {
  const t = p.tuiles[k];
  amener(cotes[0], t[0], t[1]);
  amener(cotes[1], t[3], t[4]);
  document.querySelectorAll('tr.suite').forEach(tr => tr.classList.toggle('courante', Number(tr.dataset.tuile) === k));
}
// Ce qui rapproche les deux côtés : de combien chaque signal se détache de la classe, ceux qui
// portent la paire (au moins margeSignalee écarts), et les marques rares qu'ils partagent.
const margeSignalee = 6;
const nomsDesSignaux = ['le pavage (suites communes)', 'les marques rares', 'la forme des calculs (sous-arbres)', 'les dépendances entre instructions'];
function rapprochement(p) {
  const section = element('section', {class: 'preuves'});
  const x = p.preuves;
  if (!x) return section;
  section.appendChild(element('h3', {}, 'Ce qui les rapproche'));
  const table = element('table', {class: 'signaux'});
  const tete = element('tr');
  ['signal', 'valeur', 'écart à la classe'].forEach(t => tete.appendChild(element('th', {}, t)));
  table.appendChild(tete);
  const portent = [];
  x.signaux.forEach((v, k) => {
    const tr = element('tr', {class: x.ecarts[k] >= margeSignalee ? 'porte' : ''});
    const ecart = v === null ? 'rien de rare à comparer' : (x.ecarts[k] >= 0 ? '+' : '') + x.ecarts[k].toFixed(1).replace('.', ',') + ' écarts';
    tr.append(element('td', {}, nomsDesSignaux[k]), element('td', {class: 'score'}, v === null ? '—' : pourcent(v)), element('td', {class: 'score'}, ecart));
    table.appendChild(tr);
    if (v !== null && x.ecarts[k] >= margeSignalee) portent.push(nomsDesSignaux[k]);
  });
  section.appendChild(table);
  section.appendChild(element('p', {class: 'porte'}, portent.length
    ? 'La paire est portée par ' + portent.join(', ') + ' : ' + (portent.length > 1 ? 'ces signaux se détachent' : 'ce signal se détache') + ' de la classe d\'au moins ' + margeSignalee + ' écarts.'
    : 'Aucun signal ne se détache de la classe de ' + margeSignalee + ' écarts ou plus.'));
  if (x.marques.length) {
    section.appendChild(element('p', {}, 'Les marques rares dans la classe que les deux ont, surlignées dans le code des deux côtés :'));
    const ul = element('ul', {class: 'marques'});
    x.marques.forEach(m => {
      const li = element('li');
      li.append(element('span', {class: 'genre'}, m[0]), ' ', element('code', {}, m[1]),
        ' — rareté ' + pourcent(m[3]) + ', ' + m[4].length + ' fois d\'un côté, ' + m[5].length + ' de l\'autre');
      ul.appendChild(li);
    });
    section.appendChild(ul);
  } else {
    section.appendChild(element('p', {}, 'Aucune marque rare (chaîne, constante, appel, champ) en commun.'));
  }
  return section;
}
// Les fonctions face à face, chacune de sa couleur des deux côtés : un clic amène les deux côtés
// à leurs lignes.
function fonctionsEnFace(detail, p, a, b) {
  const f = p.preuves ? p.preuves.fonctions : [];
  detail.appendChild(element('p', {}, f.length
    ? 'Chaque fonction en face de la plus semblable de l\'autre côté, par la forme de ses calculs (ses sous-arbres, pesés par leur rareté dans la classe) ; un clic (ou Entrée) amène les deux côtés à ses lignes.'
    : 'Aucune fonction n\'a de semblable de l\'autre côté.'));
  const table = element('table', {class: 'suites fonctions'});
  const tete = element('tr');
  ['', a.nom, b.nom, 'similitude'].forEach(t => tete.appendChild(element('th', {}, t)));
  table.appendChild(element('thead')).appendChild(tete);
  const corps = table.appendChild(element('tbody'));
  f.forEach((x, k) => {
    const tr = element('tr', {class: 'suite', tabindex: 0, 'data-tuile': k});
    const pastille = element('td', {class: 'pastille'}, String(k + 1));
    pastille.style.background = couleurs[k % couleurs.length];
    tr.append(pastille, element('td', {}, (x[0] || '(sans nom)') + ' ' + etendueEnTexte(a, x[1])),
      element('td', {}, (x[2] || '(sans nom)') + ' ' + etendueEnTexte(b, x[3])), element('td', {class: 'score'}, pourcent(x[4])));
    corps.appendChild(tr);
  });
  detail.appendChild(table);
  const cotes = coteACote(detail, a, b, f.map(x => x[1]), f.map(x => x[3]), p);
  const aller = k => {
    amener(cotes[0], f[k][1][0], f[k][1][1]);
    amener(cotes[1], f[k][3][0], f[k][3][1]);
    table.querySelectorAll('tr.suite').forEach(tr => tr.classList.toggle('courante', Number(tr.dataset.tuile) === k));
  };
  table.addEventListener('click', e => { const tr = e.target.closest('tr.suite'); if (tr) aller(Number(tr.dataset.tuile)); });
  table.addEventListener('keydown', e => { const tr = e.target.closest('tr.suite'); if (tr && e.key === 'Enter') aller(Number(tr.dataset.tuile)); });
  if (f.length) aller(0);
}
function montrer(rang, vue) {
  const p = donnees.paires[rang - 1];
  const detail = document.getElementById('detail');
  detail.replaceChildren();
  paireOuverte = 0;
  document.querySelectorAll('tr.choisie').forEach(t => t.classList.remove('choisie'));
  if (!p) {
    if (rang > 0) detail.appendChild(element('p', {}, 'Cette paire n\'est pas dans ce rapport : les sorties CSV et JSON donnent toutes les paires.'));
    return;
  }
  paireOuverte = rang;
  const ligne = document.getElementById('rang-' + rang);
  if (ligne) ligne.classList.add('choisie');
  const a = soumission(p.a), b = soumission(p.b);
  // Les noms mènent à la vue de chaque étudiant.
  const h2 = element('h2', {}, 'Paire ' + rang + ' : ');
  h2.append(element('a', {href: '#etudiant-' + p.a}, nomComplet(p.a)), ' ~ ', element('a', {href: '#etudiant-' + p.b}, nomComplet(p.b)),
    ' (' + pourcent(p.score) + ')');
  detail.appendChild(h2);
  // Ce que chaque côté a en commun avec l'autre : la part de son texte, ses lignes.
  detail.appendChild(element('p', {class: 'en-commun'}, 'En commun : ' + enCommun(p.couverture_a, p.lignes_a) + ' du texte ' +
    deNom(a.nom) + ', ' + enCommun(p.couverture_b, p.lignes_b) + ' du texte ' + deNom(b.nom) + '.'));
  const navigation = element('p', {class: 'navigation'});
  [[-1, '← paire précédente (p)'], [1, 'paire suivante (n) →']].forEach(([pas, titre]) => {
    const r = voisine(rang, pas);
    navigation.appendChild(r ? element('a', {href: '#paire-' + r, class: pas < 0 ? 'precedente' : 'suivante'}, titre) : element('span', {}, titre));
  });
  [['tuiles', 'Suites communes', ''], ['fonctions', 'Fonctions en face', '-fonctions']].forEach(([nom, titre, suffixe]) => {
    navigation.appendChild(element('a', {href: '#paire-' + rang + suffixe, class: nom === vue ? 'vue choisie' : 'vue'}, titre));
  });
  navigation.appendChild(element('a', {href: '#classement', class: 'retour'}, '↑ retour au classement'));
  const imprimer = element('button', {type: 'button', class: 'imprimer'}, 'Imprimer cette paire');
  imprimer.onclick = () => window.print();
  navigation.appendChild(imprimer);
  detail.appendChild(navigation);
  detail.appendChild(rapprochement(p));
  if (vue === 'fonctions') {
    fonctionsEnFace(detail, p, a, b);
    return;
  }
  detail.appendChild(element('p', {}, p.tuiles.length ? 'Les plus longues suites communes, chacune de sa couleur des deux côtés ; un clic (ou Entrée) sur une suite amène les deux côtés à ses lignes.' : 'Aucune suite commune assez longue.'));
  const suites = tableDesSuites(p, a, b);
  detail.appendChild(suites);
  const cotes = coteACote(detail, a, b, p.tuiles.map(t => t.slice(0, 3)), p.tuiles.map(t => t.slice(3, 6)), p);
  suites.addEventListener('click', e => { const tr = e.target.closest('tr.suite'); if (tr) allerALaSuite(p, cotes, Number(tr.dataset.tuile)); });
  suites.addEventListener('keydown', e => { const tr = e.target.closest('tr.suite'); if (tr && e.key === 'Enter') allerALaSuite(p, cotes, Number(tr.dataset.tuile)); });
  if (p.tuiles.length) allerALaSuite(p, cotes, 0);
}

// La vue d'un étudiant (#etudiant-K) : ses paires de la page, de la plus forte à la plus faible,
// chacune vers sa vue.
function montrerEtudiant(k) {
  const detail = document.getElementById('detail');
  detail.replaceChildren();
  paireOuverte = 0;
  if (!(k >= 0 && k < donnees.noms.length)) return;
  const siennes = donnees.paires.filter(p => p.a === k || p.b === k).sort((x, y) => y.score - x.score || x.rang - y.rang);
  detail.appendChild(element('h2', {}, 'Étudiant : ' + donnees.noms[k]));
  detail.appendChild(element('p', {}, siennes.length
    ? nombre(siennes.length) + (siennes.length > 1 ? ' paires' : ' paire') + ' de ce rapport, de la plus forte à la plus faible :'
    : 'Aucune paire de ce rapport : les sorties CSV et JSON donnent toutes les paires.'));
  const table = element('table', {class: 'etudiant'});
  const tete = element('tr');
  ['rang', 'score', 'avec', ''].forEach(t => tete.appendChild(element('th', {}, t)));
  table.appendChild(tete);
  siennes.forEach(p => {
    const tr = element('tr');
    const autre = p.a === k ? p.b : p.a;
    tr.append(element('td', {}, nombre(p.rang)), element('td', {class: 'score'}, pourcent(p.score)));
    const avec = element('td');
    avec.appendChild(element('a', {href: '#etudiant-' + autre}, donnees.noms[autre]));
    const voir = element('td');
    voir.appendChild(element('a', {href: '#paire-' + p.rang}, p.signalee ? 'voir la paire (signalée)' : 'voir la paire'));
    tr.append(avec, voir);
    table.appendChild(tr);
  });
  detail.appendChild(table);
  const retour = element('p', {class: 'navigation'});
  retour.appendChild(element('a', {href: '#classement', class: 'retour'}, '↑ retour au classement'));
  detail.appendChild(retour);
}

// Pour l'impression : la paire de l'adresse (#paire-N) seule, avec ce qui la situe ; sinon,
// ou par « Imprimer tout le rapport », chaque paire signalée avec le code de ses suites
// communes.
let toutImprimer = false;
const lu = titre => {
  const dt = [...document.querySelectorAll('#execution dt')].find(x => x.textContent === titre);
  return dt && dt.nextElementSibling ? dt.nextElementSibling.textContent : '';
};
function sectionImprimee(p, seule) {
  const a = soumission(p.a), b = soumission(p.b), section = element('section', {class: 'paire-imprimee'});
  const extrait = (s, e) => {
    const l = s.fichiers[e[0]].texte.split('\n').slice(e[1] - 1, e[2]);
    return element('pre', {class: 'extrait'}, l.map((t, k) => String(e[1] + k).padStart(5) + '  ' + t).join('\n'));
  };
  const nomEtIdentifiant = k => donnees.noms[k] + (donnees.identifiants && donnees.identifiants[k] ? ' (identifiant ' + donnees.identifiants[k] + ')' : '');
  section.appendChild(element('h3', {}, 'Paire ' + p.rang + ' : ' + a.nom + ' ~ ' + b.nom + ' (' + pourcent(p.score) + ')'));
  if (seule) {
    const dl = element('dl', {class: 'entete-imprime'});
    [['Classe', document.querySelector('body > p').textContent.split('.')[0] + '.'],
     ['Date', lu('Date')], ['Outil', lu('Outil')],
     ['Soumissions', nomEtIdentifiant(p.a) + ' ~ ' + nomEtIdentifiant(p.b)],
     ['Scores', pourcent(p.score) + ' (en commun : ' + enCommun(p.couverture_a, p.lignes_a) + ' ~ ' + enCommun(p.couverture_b, p.lignes_b) + '), ' + (p.signalee ? 'signalée' : 'non signalée')]]
      .forEach(([k, v]) => { if (v) dl.append(element('dt', {}, k), element('dd', {}, v)); });
    section.appendChild(dl);
  }
  p.tuiles.forEach(t => {
    section.appendChild(element('p', {}, etendueEnTexte(a, t.slice(0, 3)) + ' ~ ' + etendueEnTexte(b, t.slice(3, 6)) + ', ' + t[6] + ' symboles'));
    const cotes = element('div', {class: 'cote-a-cote'});
    cotes.append(extrait(a, t.slice(0, 3)), extrait(b, t.slice(3, 6)));
    section.appendChild(cotes);
  });
  return section;
}
function preparerImpression() {
  const lieu = document.getElementById('impression');
  lieu.replaceChildren();
  const seule = !toutImprimer && /^#paire-\d+/.test(location.hash) && paireOuverte ? donnees.paires[paireOuverte - 1] : null;
  document.body.classList.toggle('une-paire', !!seule);
  if (seule) {
    lieu.appendChild(sectionImprimee(seule, true));
    return;
  }
  const signalees = donnees.paires.filter(p => p.signalee);
  lieu.appendChild(element('h2', {}, signalees.length ? 'Le code commun des paires signalées' : 'Aucune paire signalée'));
  signalees.forEach(p => lieu.appendChild(sectionImprimee(p, false)));
}
window.addEventListener('beforeprint', preparerImpression);
window.addEventListener('afterprint', () => { toutImprimer = false; });
if (window.matchMedia) window.matchMedia('print').addEventListener('change', m => { if (m.matches) preparerImpression(); });
document.getElementById('tout-imprimer').onclick = () => { toutImprimer = true; window.print(); };

dessinerCarte();
filtrer();
selonAdresse();
preparerImpression();
// Ouverte à l'adresse d'une paire, la page la montre en haut de la fenêtre.
if (/^#paire-\d+/.test(location.hash)) document.getElementById('detail').scrollIntoView();
